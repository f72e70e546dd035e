#!/usr/bin/env bash
# Saves from the real window say what happened to the file, and never replace
# one. The AML page's CTR export is saved again and again while the test's
# Downloads folder changes under the window:
#   - missing: the page says the folder does not exist, naming it, and no file
#     is written anywhere;
#   - holding a file of the same name: that file is left as it was, the new
#     one is "name (2).csv", then "name (3).csv", each holding the report, and
#     the page names the file written;
#   - not writable: read-only (root: a read-only mount) or without permission
#     (another user: the folder's mode);
#   - full (root only: a small mount filled up): the page says the disk is full.
# Run as root, the test runs in a mount namespace of its own, so its mounts
# vanish with it; where none can be made, the full-disk step is skipped.
#
#   save_outcome_window_test.sh ORVANTA ORVANTA_INVOKE X_CLOSE_WINDOW ARTIFACT_DIR
set -euo pipefail

if [ "${1:-}" != "--inside" ] && [ -z "${ORVANTA_OWN_MOUNTS:-}" ] && [ "$(id -u)" = 0 ] &&
  unshare --mount --propagation private true 2>/dev/null; then
  ORVANTA_OWN_MOUNTS=1 exec unshare --mount --propagation private bash "$0" "$@"
fi
. "$(dirname "$0")/window_test_support.sh"
begin_window_test "$@"

fail() {
  echo "FAIL: $*" >&2
  import -window root "$ARTIFACTS/save-outcome-failed.png" 2>/dev/null || true
  [ -f "${ERR:-}" ] && tail -20 "$ERR" >&2
  exit 1
}

# The Downloads folder the window is given; it does not exist yet.
DL="$WORK/downloads"
export XDG_CONFIG_HOME="$WORK/config"
mkdir -p "$XDG_CONFIG_HOME"
echo "XDG_DOWNLOAD_DIR=\"$DL\"" >"$XDG_CONFIG_HOME/user-dirs.dirs"

store_company_profile
# The report as the command writes it, but for the time it was made.
untimed() { grep -v '^Generated: '; }
report=$("$INVOKE" generate_aml_regulatory_report '{"reportType":"CTR"}' | node -pe 'JSON.parse(require("fs").readFileSync(0))' | untimed) ||
  fail "the report could not be prepared"
[[ $report == *'REPORT (CTR)'* ]] || fail "not the CTR report: $report"

# The start page moves on to the AML page's export tab, which says when it is ready.
cat >"$WORK/steps.js" <<'JS'
if (location.origin !== 'orvanta://localhost') return { page: location.href };
if (!location.pathname.startsWith('/audit/')) {
  location.assign('/audit/?tab=regulatory');
  return { page: location.href };
}
const button = () => [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Export CTR Report (CSV)');
for (const end = Date.now() + 60000; !button() && Date.now() < end; ) await new Promise((r) => setTimeout(r, 50));
return { round: 1, ready: !!button() };
JS

start_window "$WORK/steps.js"
wait_for_window
ready=$(result_of 1)
[[ $ready == *'"ready":true'* ]] || fail "the export tab did not show: $ready"

# Each note the page shows after a save, as it is shown (a success note goes after a while).
page_eval '
if (!window.__saveNotes) {
  const notes = [];
  new MutationObserver((changes) => {
    for (const c of changes)
      for (const n of c.addedNodes)
        if (n.nodeType === 1)
          for (const el of [n, ...n.querySelectorAll("[data-testid=audit-save-note]")])
            if (el.getAttribute("data-testid") === "audit-save-note")
              notes.push({ role: el.getAttribute("role"), text: el.textContent });
  }).observe(document.body, { childList: true, subtree: true });
  Object.defineProperty(window, "__saveNotes", { value: notes });
}
return true;' >/dev/null || fail "the notes could not be followed"

# save_ctr: clicks the export and prints the note the page then shows, as "ROLE TEXT".
save_ctr() {
  local before
  before=$(page_eval '
const before = window.__saveNotes.length;
[...document.querySelectorAll("button")].find((b) => b.textContent.trim() === "Export CTR Report (CSV)").click();
return before;') || fail "the export could not be clicked: $before"
  wait_page "the outcome of the save" 'return window.__saveNotes.length > Number(args[0]) || `${window.__saveNotes.length} notes`' "$before"
  page_eval 'const n = window.__saveNotes[Number(args[0])]; return `${n.role} ${n.text}`;' "$before" | node -pe 'JSON.parse(require("fs").readFileSync(0))'
}
# expect_note WHAT ROLE TEXT: the note of the save just made.
expect_note() {
  [ "$note" = "$2 $3" ] || fail "$1: the page said \"$note\", not \"$2 $3\""
}
# No file of the report anywhere under the test's folder.
no_report_written() {
  local found
  found=$(find "$WORK" -name 'AML_CTR_Report_*' -print 2>/dev/null || true)
  [ -z "$found" ] || fail "$1: a file was written: $found"
}

# 1. The folder is missing.
note=$(save_ctr)
expect_note "missing folder" alert "Not saved: The file could not be saved: the folder $DL does not exist"
[ ! -e "$DL" ] || fail "missing folder: the folder was made"
no_report_written "missing folder"
page_eval 'return document.body.textContent.includes("Saved to") || document.body.textContent.includes("Successfully");' |
  grep -qx false || fail "missing folder: a success text shows"

# 2. A file of the same name is there (the page names its file by the UTC date; both dates
# around a midnight are taken, so the save meets a taken name whenever it runs).
mkdir -p "$DL"
for day in "$(date -u +%F)" "$(date -u -d tomorrow +%F)"; do echo "old report $day" >"$DL/AML_CTR_Report_$day.csv"; done
for copy in 2 3; do
  note=$(save_ctr)
  [[ $note =~ ^status\ Saved\ to\ (.+/AML_CTR_Report_([0-9-]+)\ \($copy\)\.csv)$ ]] ||
    fail "taken name: the page said \"$note\", not the file \"... ($copy).csv\""
  file=${BASH_REMATCH[1]} day=${BASH_REMATCH[2]}
  [ "$(dirname "$file")" = "$DL" ] || fail "taken name: written elsewhere: $file"
  [ "$(untimed <"$file")" = "$report" ] || fail "taken name: $file does not hold the report: $(head -c 200 "$file")"
  [ "$(cat "$DL/AML_CTR_Report_$day.csv")" = "old report $day" ] || fail "taken name: the old file was changed"
done
[ "$(find "$DL" -type f | wc -l)" = 4 ] || fail "taken name: other files written: $(ls "$DL")"
import -window root "$ARTIFACTS/save-outcome-window.png"

# 3. The folder cannot be written.
if [ -n "${ORVANTA_OWN_MOUNTS:-}" ]; then
  mount -t tmpfs -o ro,size=1m tmpfs "$DL"
  note=$(save_ctr)
  umount "$DL"
  expect_note "read-only folder" alert "Not saved: The file could not be saved: the folder $DL is read-only"
elif [ "$(id -u)" != 0 ]; then
  chmod 0555 "$DL"
  note=$(save_ctr)
  chmod 0755 "$DL"
  expect_note "folder without permission" alert \
    "Not saved: The file could not be saved: there is no permission to write in the folder $DL"
else
  echo "note: the unwritable-folder step needs a mount of the test's own or another user than root: skipped"
fi
[ "$(find "$DL" -type f | wc -l)" = 4 ] || fail "unwritable folder: a file was written: $(ls "$DL")"

# 4. The disk is full.
if [ -n "${ORVANTA_OWN_MOUNTS:-}" ]; then
  mount -t tmpfs -o size=64k tmpfs "$DL"
  dd if=/dev/zero of="$DL/filler" bs=4k 2>/dev/null || true
  note=$(save_ctr)
  left=$(ls -A "$DL")
  umount "$DL"
  expect_note "full disk" alert "Not saved: The file could not be saved: the disk holding the folder $DL is full"
  [ "$left" = filler ] || fail "full disk: files left behind: $left"
else
  echo "note: the full-disk step needs a mount of the test's own: skipped"
fi

close_window "$win"
echo "save outcome window: ok"
