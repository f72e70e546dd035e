#!/usr/bin/env bash
# The real window of a new installation: its first start shows the first-run
# wizard over the page; once the company profile is stored, the next start
# opens without it and shows the company's name.
#
#   first_start_window_test.sh ORVANTA ORVANTA_INVOKE X_CLOSE_WINDOW ARTIFACT_DIR
set -euo pipefail
. "$(dirname "$0")/window_test_support.sh"

begin_window_test "$@"

# Waits (up to 20 s) for the wizard, or for the company name without it.
cat > "$WORK/wizard.js" <<'JS'
const wizard = () => document.querySelector('[role="dialog"][aria-labelledby="first-run-title"]');
for (const end = Date.now() + 20000; !wizard() && Date.now() < end; ) await new Promise((r) => setTimeout(r, 100));
const d = wizard();
return { wizard: !!d, text: d ? d.innerText : '' };
JS
cat > "$WORK/settled.js" <<'JS'
const shown = () => document.body.innerText.includes('Kestrel Pharma Traders');
for (const end = Date.now() + 20000; !shown() && Date.now() < end; ) await new Promise((r) => setTimeout(r, 100));
await new Promise((r) => setTimeout(r, 1000));
return { company: shown(), wizard: !!document.querySelector('[aria-labelledby="first-run-title"]') };
JS

# Starts the window with a probe script; prints the probe's JSON result.
run_window() {
  local tag=$1 script=$2
  start_window "$script" "$tag"
  result_of >/dev/null
  wait_for_window
  sleep 2  # the window paints a little after the page has settled
  import -window root "$ARTIFACTS/first-start-$tag.png"
  close_window "$win"
  result_of
}

first=$(run_window first "$WORK/wizard.js")
node -e '
const r = JSON.parse(process.argv[1]);
if (!r.wizard) { console.error("no wizard on the first start"); process.exit(1); }
for (const t of ["First-Run System Setup Wizard", "Step 1 of 4", "Company Profile"])
  if (!r.text.includes(t)) { console.error("wizard lacks " + t + ": " + r.text); process.exit(1); }
' "$first" || fail "first start: $first"

store_company_profile

second=$(run_window second "$WORK/settled.js")
node -e '
const r = JSON.parse(process.argv[1]);
if (!r.company || r.wizard) { console.error(JSON.stringify(r)); process.exit(1); }
' "$second" || fail "second start: $second"

echo "first start window: ok (screenshots in $ARTIFACTS)"
