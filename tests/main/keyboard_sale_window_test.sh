#!/usr/bin/env bash
# One whole sale from the keyboard in the real window under Xvfb: F2 opens a
# new memo, the customer and two products are picked by typing, the memo is
# posted with Enter and the print preview opens with the focus; Enter closes
# it and the focus is on the customer field for the next sale. Every key goes through X
# (xdotool); nothing is clicked and no page script presses anything. The
# database is checked afterwards: the invoice and its lines, the stock taken
# earliest expiry first and the AML vault row of the large cash sale.
#
# The page cannot answer the test directly, so an observer script paints what
# it sees (the focused control, the number of lines, the chosen customer and
# product, the preview) as the colour of a small square in the window's
# corner; the test reads that pixel back before each next key.
#
#   keyboard_sale_window_test.sh ORVANTA ORVANTA_INVOKE X_CLOSE_WINDOW X_PIXEL ARTIFACT_DIR
set -euo pipefail
. "$(dirname "$0")/window_test_support.sh"

begin_window_test "$@"
PIXEL=$5

# A failure keeps a picture of the window and what the page script printed.
fail() {
  echo "FAIL: $*" >&2
  import -window root "$ARTIFACTS/keyboard-sale-failed.png" 2>/dev/null || true
  [ -f "$WORK/out" ] && cat "$WORK/out" >&2
  exit 1
}
invoke() { "$INVOKE" "$@" || fail "$1 failed"; }

# ---- the shop: one company, two customers, two products in three batches ----
store_company_profile
invoke add_salesman '{"name":"Asif Raza","phone":"0300-1234567","commissionRate":2}' >/dev/null
invoke add_customer '{"name":"Al Shifa Chemists","drugLicense":"DL-AS-1","licenseExpiry":"2099-12-31","ntnStrn":"NTN-1","isFiler":1}' >/dev/null
invoke add_customer '{"name":"Green Leaf Pharmacy","drugLicense":"DL-GL-1","licenseExpiry":"2099-12-31","ntnStrn":"NTN-77","isFiler":1}' >/dev/null
amoxil=$(invoke add_item '{"name":"Amoxil 250mg","sku":"AMX-250","unit":"Box","basePrice":5000,"tradePrice":5000}' | node -pe 'JSON.parse(require("fs").readFileSync(0)).id')
panadol=$(invoke add_item '{"name":"Panadol 500mg","sku":"PAN-500","unit":"Box","basePrice":1000,"tradePrice":1000}' | node -pe 'JSON.parse(require("fs").readFileSync(0)).id')
invoke add_batch "{\"itemId\":$amoxil,\"batchNumber\":\"AMX-LATE\",\"expiryDate\":\"2099-06-30\",\"quantity\":100,\"purchasePrice\":4000}" >/dev/null
invoke add_batch "{\"itemId\":$amoxil,\"batchNumber\":\"AMX-EARLY\",\"expiryDate\":\"2098-01-31\",\"quantity\":50,\"purchasePrice\":4000}" >/dev/null
invoke add_batch "{\"itemId\":$panadol,\"batchNumber\":\"PAN-A\",\"expiryDate\":\"2099-01-31\",\"quantity\":500,\"purchasePrice\":800}" >/dev/null

# ---- the observer ----
# Colour of the 8 × 8 square at the page's top-left corner:
#   red   = 20 × the focused control (FOCUS below, 1-based; 0 for anything else) + 3
#   green = 32 × the memo's lines + 4 × (focus moves mod 8) + the chosen product (PRODUCTS below, 1-based)
#   blue  = 1 (painted) | 2 new memo ready | 4 customer Green Leaf chosen
#         | 8 print preview open | 16 error banner shown
# It returns (ending the wait for its result) once the preview has been shown and
# closed and the focus is back on the customer field.
cat > "$WORK/observer.js" <<'JS'
const q = (s) => document.querySelector(s);
const combo = (label) => q(`[role="combobox"][aria-label="${label}"]`);
const inPicker = (label, el) => {
  const c = combo(label);
  return !!c && el !== c && el.tagName === 'INPUT' && c.parentElement.contains(el);
};
const FOCUS = [
  (el) => el === combo('Customer'),
  (el) => inPicker('Customer', el),
  (el) => el === combo('Product'),
  (el) => inPicker('Product', el),
  (el) => el === q('input[aria-label="Qty"]'),
  (el) => el.tagName === 'BUTTON' && el.textContent.trim() === 'Add Line',
  (el) => el === q('[data-testid="post-invoice"]'),
  (el) => el.tagName === 'BUTTON' && el.textContent.trim() === 'Close' && !!el.closest('[data-testid="print-preview"]'),
];
const PRODUCTS = ['Amoxil 250mg', 'Panadol 500mg'];
const mark = document.createElement('div');
mark.style.cssText = 'position:fixed;left:0;top:0;width:8px;height:8px;z-index:2147483647;pointer-events:none';
document.documentElement.appendChild(mark);
let previewText = null;
// Every focus move counts, so the script can tell that the page has handled
// one Tab before it presses the next (queued presses would run past a control).
let moves = 0;
document.addEventListener('focusin', () => { moves += 1; }, true);
const read = () => {
  const el = document.activeElement || document.body;
  const focus = FOCUS.findIndex((f) => f(el)) + 1;
  const lines = document.querySelectorAll('[data-testid="memo-lines"] tbody tr[data-context-type]').length;
  const productText = combo('Product')?.textContent ?? '';
  const product = PRODUCTS.findIndex((p) => productText.includes(p)) + 1;
  const customerText = combo('Customer')?.textContent ?? '';
  const customerChosen = !!combo('Customer')?.querySelector('strong');
  const ready = location.pathname.startsWith('/invoices') && customerChosen && product > 0;
  const preview = !!q('[data-testid="print-preview"]');
  const error = !!q('[data-testid="sale-error"]');
  const blue = 1 | (ready ? 2 : 0)
    | (customerText.includes('Green Leaf Pharmacy') ? 4 : 0) | (preview ? 8 : 0) | (error ? 16 : 0);
  mark.style.background = `rgb(${focus * 20 + 3}, ${lines * 32 + (moves % 8) * 4 + product}, ${blue})`;
  if (preview) previewText = q('[data-testid="print-preview"]').innerText;
  return { preview, focus };
};
const end = Date.now() + 240000;
while (Date.now() < end) {
  const s = read();
  if (previewText !== null && !s.preview && s.focus === 1) break;
  await new Promise((r) => setTimeout(r, 50));
}
return {
  path: location.pathname + location.search,
  preview: previewText,
  error: q('[data-testid="sale-error"]')?.textContent ?? null,
};
JS

start_window "$WORK/observer.js"
wait_for_window
eval "$(xdotool getwindowgeometry --shell "$win")"
PX=$((X + 4)) PY=$((Y + 4))
xdotool mousemove $((X + 600)) $((Y + 300))
xdotool windowfocus --sync "$win" 2>/dev/null || true

R=0 G=0 B=0
read_marker() {
  read -r R G B < <("$PIXEL" "$PX" "$PY" || echo 0 0 0)
  # Anything but the square itself (the page not painted yet) reads as nothing.
  if (( R % 20 != 3 || B >= 32 || !(B & 1) )); then R=0 G=0 B=0; else R=$((R / 20)); fi
}
# wait_until WHAT CONDITION: reads the marker until the arithmetic condition holds (60 s).
wait_until() {
  local what=$1 cond=$2
  for _ in $(seq 1 600); do
    read_marker
    (( B & 16 )) && fail "$what: the page shows an error"
    (( cond )) && return 0
    kill -0 "$pid" 2>/dev/null || fail "$what: the program ended"
    sleep 0.1
  done
  fail "$what: not reached (marker $R,$G,$B)"
}
# tab_to CODE [shift]: presses Tab (or Shift+Tab) until the control CODE has the focus.
# After each press it waits (up to 5 s) until the page has moved the focus, so a
# slow machine never has presses queued that would run past the control.
moves() { echo $(((G / 4) % 8)); }
tab_to() {
  local code=$1 key=${2:-Tab} before
  for _ in $(seq 1 120); do
    read_marker
    (( R == code )) && return 0
    before=$(moves)
    xdotool key "$key"
    for _ in $(seq 1 100); do
      sleep 0.05
      read_marker
      (( $(moves) != before )) && break
    done
  done
  fail "focus never reached control $code"
}
lines() { echo $((G / 32)); }

wait_until "the dashboard" 'B & 1'
sleep 1
xdotool key F2
wait_until "the new memo after F2" 'B & 2'

# Customer: open the picker, type part of the name, take the match.
tab_to 1
xdotool key Return
wait_until "the customer search" 'R == 2'
xdotool type --delay 40 'green leaf'
xdotool key Return
wait_until "Green Leaf chosen" 'B & 4'

# add_line NAME PRODUCT_CODE QTY: picks the product by typing, sets the quantity, adds the line.
add_line() {
  local name=$1 code=$2 qty=$3 before
  before=$(lines)
  tab_to 3 "${4:-Tab}"
  xdotool key Return
  wait_until "the product search" 'R == 4'
  xdotool type --delay 40 "$name"
  xdotool key Return
  wait_until "$name chosen" "G % 4 == $code"
  tab_to 5
  xdotool key ctrl+a
  xdotool type --delay 40 "$qty"
  tab_to 6
  xdotool key Return
  wait_until "$name added" "G / 32 == $before + 1"
}
add_line amoxil 1 90
add_line panadol 2 60 shift+Tab

# Post with Enter on the post button; the preview opens with the focus on its
# Close button, and Enter there closes it and hands the focus to the customer
# field for the next sale.
tab_to 7
xdotool key Return
wait_until "the print preview" 'B & 8'
wait_until "the focus in the preview" 'R == 8'
import -window root "$ARTIFACTS/keyboard-sale-preview.png"
xdotool key Return
wait_until "the customer field after the preview" 'R == 1 && !(B & 8)'

result=$(result_of)
close_window "$win"

# ---- the database afterwards ----
"$INVOKE" get_invoices >"$WORK/invoices.json"
number=$(node -pe 'JSON.parse(require("fs").readFileSync(process.argv[1]))[0]?.invoice_number ?? ""' "$WORK/invoices.json")
[ -n "$number" ] || fail "no invoice stored"
"$INVOKE" get_invoice_details "{\"invoiceQuery\":\"$number\"}" >"$WORK/details.json"
"$INVOKE" get_item_batches "{\"itemId\":$amoxil}" >"$WORK/amoxil.json"
"$INVOKE" get_item_batches "{\"itemId\":$panadol}" >"$WORK/panadol.json"
"$INVOKE" get_aml_vault_records '{}' >"$WORK/vault.json"
node - "$WORK" "$number" "$result" <<'EOF'
const fs = require('fs');
const assert = require('assert');
const [dir, number, result] = process.argv.slice(2);
const read = (f) => JSON.parse(fs.readFileSync(`${dir}/${f}`, 'utf8'));
const invoices = read('invoices.json');
assert.strictEqual(invoices.length, 1, 'one invoice');
const inv = invoices[0];
// 90 × 5,000 + 60 × 1,000 = 510,000; a filer pays 18% GST and 0.5% advance tax; cash settles it.
assert.deepStrictEqual(
  [inv.customer_name, inv.payment_method, inv.total_amount, inv.net_amount, inv.paid_amount, inv.due_balance],
  ['Green Leaf Pharmacy', 'CASH', 510000, 604350, 604350, 0]);
assert.match(inv.invoice_number, /^SOB-\d{12}$/);
// A cash sale above the reporting threshold is flagged and kept in the vault.
assert.strictEqual(inv.is_flagged_aml, 1);
assert.match(inv.aml_flags, /CTR/);
const vault = read('vault.json').filter((v) => v.reference_no === number);
assert.strictEqual(vault.length, 1, 'one vault row for the sale');
assert.strictEqual(vault[0].amount, 604350);

// Amoxil came from the earlier expiry first: 50 from AMX-EARLY, 40 from AMX-LATE.
const lines = read('details.json').items.map((l) => [l.item_name, l.batch_number, l.quantity]);
assert.deepStrictEqual(lines, [
  ['Amoxil 250mg', 'AMX-EARLY', 50],
  ['Amoxil 250mg', 'AMX-LATE', 40],
  ['Panadol 500mg', 'PAN-A', 60],
]);
assert.deepStrictEqual(read('amoxil.json').map((b) => [b.batch_number, b.quantity]), [['AMX-LATE', 60]]);
assert.deepStrictEqual(read('panadol.json').map((b) => [b.batch_number, b.quantity]), [['PAN-A', 440]]);

// The preview shows the memo just posted.
const seen = JSON.parse(result);
assert.strictEqual(seen.error, null);
assert.ok(seen.preview && seen.preview.includes(number), 'the preview names the memo');
assert.ok(seen.preview.includes('Green Leaf Pharmacy'), 'the preview names the customer');
EOF
echo "keyboard sale window: ok (screenshot in $ARTIFACTS)"
