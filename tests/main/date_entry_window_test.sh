#!/usr/bin/env bash
# Date entry from the keyboard in the real window under Xvfb: the /inventory
# batch dialog's expiry field is empty and looks it, and dates typed with X key
# events (digits alone, then with separators) are stored as typed after one
# click on "Register Batch".
#
#   date_entry_window_test.sh ORVANTA ORVANTA_INVOKE X_CLOSE_WINDOW ARTIFACT_DIR
set -euo pipefail
. "$(dirname "$0")/window_test_support.sh"

begin_window_test "$@"
store_company_profile
"$INVOKE" add_item '{"name":"Panadol 500mg","sku":"PAN-500","unit":"Box","basePrice":100}' >/dev/null || fail "add_item failed"

# Runs on every page the window loads. The start page moves on to the batch
# dialog; there the script waits for the dialog and reports where its fields
# are; once a batch is saved it opens the dialog again for the next round.
cat > "$WORK/steps.js" <<'JS'
const round = Number(new URLSearchParams(location.search).get('round') || 0);
if (round === 0) {
  location.assign('/inventory/?action=add_batch&round=1');
  return { round };
}
const dialog = () => document.querySelector('[role="dialog"][aria-label="add-batch"]');
const until = async (ok) => {
  for (const end = Date.now() + 20000; !ok() && Date.now() < end; ) await new Promise((r) => setTimeout(r, 100));
  return ok();
};
if (!(await until(dialog))) return { round, error: 'no dialog' };
// The places are read once the dialog's faces are in and it has been drawn.
await document.fonts.ready;
await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
const d = dialog();
const centre = (el) => {
  if (!el) return null;
  const r = el.getBoundingClientRect();
  return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];
};
const expiry = d.querySelector('[name="expiryDate"]');
new MutationObserver(() => {
  if (!dialog() && round < 2) location.assign('/inventory/?action=add_batch&round=' + (round + 1));
}).observe(document.body, { childList: true, subtree: true });
return {
  round,
  expiry: { type: expiry.type, value: expiry.value, placeholder: expiry.placeholder },
  at: {
    product: centre(d.querySelector('[role="combobox"][aria-label="product"]')),
    batchNumber: centre(d.querySelector('[name="batchNumber"]')),
    expiryDate: centre(expiry),
    submit: centre([...d.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Register Batch')),
  },
};
JS

field() { node -e 'const r = JSON.parse(process.argv[1]); const p = r.at && r.at[process.argv[2]]; if (!p) process.exit(1); console.log(p.join(" "))' "$1" "$2"; }
# click_at "X Y" SELECTOR: clicks there and waits until the field SELECTOR has the focus.
click_at() {
  xdotool mousemove --window "$win" $1 click 1
  wait_focus "$2"
}

start_window "$WORK/steps.js"

# Each round types a batch the way a clerk does: click a field, type, Tab on;
# each key once the field has the focus, and the field checked after typing.
enter_batch() {
  local round=$1 batch=$2 date=$3 shown=$4 quantity=$5 price=$6
  local r
  r=$(result_of "$round")
  node -e '
const r = JSON.parse(process.argv[1]);
const e = r.expiry || {};
// Empty and looking it: a plain text field with the format as its hint, no date in it.
if (e.type !== "text" || e.value !== "" || e.placeholder !== "MM/DD/YYYY") { console.error(JSON.stringify(r)); process.exit(1); }
' "$r" || fail "round $round: the expiry field is not an empty typed field: $r"
  wait_for_window
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  [ "$round" -eq 1 ] && import -window root "$ARTIFACTS/date-entry-empty.png"

  # A click on the product opens its picker with the focus in the search box.
  click_at "$(field "$r" product)" '[role="combobox"][aria-label="product"] ~ div input'
  pick 'PAN-500' 'Panadol 500mg'
  wait_page "Panadol chosen" '
const c = document.querySelector(`[role="combobox"][aria-label="product"]`);
return norm(c?.textContent).includes("Panadol 500mg") || `it shows ${norm(c?.textContent)}`;'
  click_at "$(field "$r" batchNumber)" '[name="batchNumber"]'
  type_into '[name="batchNumber"]' "$batch"
  click_at "$(field "$r" expiryDate)" '[name="expiryDate"]'
  type_into '[name="expiryDate"]' "$date" "$shown"
  press Tab
  type_into '[name="quantity"]' "$quantity"
  press Tab
  type_into '[name="purchasePrice"]' "$price"
  [ "$round" -eq 1 ] && import -window root "$ARTIFACTS/date-entry-typed.png"
  # One click saves: the dialog is gone and the batch is stored.
  xdotool mousemove --window "$win" $(field "$r" submit) click 1
  for _ in $(seq 1 120); do
    "$INVOKE" get_batches '{}' | grep -q "\"batch_number\":\"$batch\"" && return 0
    sleep 0.5
  done
  import -window root "$ARTIFACTS/date-entry-round-$round-failed.png"
  fail "round $round: one click on Register Batch stored no batch $batch"
}

# The date as typed, and as the field shows it then.
enter_batch 1 B-31 07312029 07/31/2029 25 90
enter_batch 2 B-04 7/4/2031 07/04/2031 12 80

"$INVOKE" get_batches '{}' >"$WORK/batches.json"
node -e '
const rows = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
const got = Object.fromEntries(rows.map((b) => [b.batch_number, [b.expiry_date, b.quantity, b.purchase_price]]));
const want = { "B-31": ["2029-07-31", 25, 90], "B-04": ["2031-07-04", 12, 80] };
if (JSON.stringify(got) !== JSON.stringify(want)) { console.error("stored", JSON.stringify(got), "wanted", JSON.stringify(want)); process.exit(1); }
' "$WORK/batches.json" || fail "the stored batches differ from the typed ones"

close_window "$win"
echo "date entry window: ok (screenshots in $ARTIFACTS)"
