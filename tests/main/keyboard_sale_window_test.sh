#!/usr/bin/env bash
# One whole sale from the keyboard in the real window under Xvfb: F2 opens a
# new memo, the customer and two products are picked by typing, the memo is
# posted with Enter and the print preview opens with the focus; Enter closes
# it and the focus is on the customer field for the next sale. Every key goes through X
# (xdotool); nothing is clicked and no page script presses anything. The
# database is checked afterwards: the invoice and its lines, the stock taken
# earliest expiry first and the AML vault row of the large cash sale.
#
# From the preview the memo is saved twice with Enter on "Download HTML/Blob":
# each time the page names the file written, the second "(2)", and the focus
# stays on the button throughout, so the keyboard stays in the preview.
#
# Before each key the test asks the page (a probe) where the focus is, and
# after typing that the field holds what was typed: a key never races the
# page's own moves of the focus (taking a product moves it to Qty).
#
#   keyboard_sale_window_test.sh ORVANTA ORVANTA_INVOKE X_CLOSE_WINDOW ARTIFACT_DIR
set -euo pipefail
. "$(dirname "$0")/window_test_support.sh"

begin_window_test "$@"

# A failure keeps a picture of the window and what the window printed.
fail() {
  echo "FAIL: $*" >&2
  import -window root "$ARTIFACTS/keyboard-sale-failed.png" 2>/dev/null || true
  [ -f "$WORK/out" ] && grep -v '^ORVANTA_TEST_ANSWER ' "$WORK/out" >&2
  exit 1
}
invoke() { "$INVOKE" "$@" || fail "$1 failed"; }

# The window's Downloads folder, the test's own.
DL="$WORK/downloads"
export XDG_CONFIG_HOME="$WORK/config"
mkdir -p "$XDG_CONFIG_HOME" "$DL"
echo "XDG_DOWNLOAD_DIR=\"$DL\"" >"$XDG_CONFIG_HOME/user-dirs.dirs"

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

# The page script only says which page was loaded; the test asks its probes.
echo 'return location.pathname;' >"$WORK/page.js"
start_window "$WORK/page.js"
wait_for_window
eval "$(xdotool getwindowgeometry --shell "$win")"
# The pointer rests over nothing that reacts to it.
xdotool mousemove $((X + 600)) $((Y + 300))
xdotool windowfocus --sync "$win" 2>/dev/null || true

CUSTOMER='[role="combobox"][aria-label="Customer"]'
PRODUCT='[role="combobox"][aria-label="Product"]'
QTY='input[aria-label="Qty"]'
memo_lines() { page_eval 'return document.querySelectorAll(`[data-testid="memo-lines"] tbody tr[data-context-type]`).length;'; }
# shows COMBOBOX TEXT: waits until the picker COMBOBOX shows TEXT as its choice.
shows() {
  wait_page "$2 chosen" '
const c = document.querySelector(args[0]);
return (!!c?.querySelector("strong") && norm(c.textContent).includes(args[1])) || `it shows ${c ? norm(c.textContent) : "nothing"}`;' "$1" "$2"
}

# The dashboard takes F2 once it is drawn, with the keyboard in the page.
wait_page "the dashboard" '
if (!(document.getElementById("root")?.childElementCount > 0 && document.hasFocus())) return "not drawn or not focused";
await frames(2);
return true;'
xdotool key F2
# The new memo is ready once its customer and product have their first choices.
wait_page "the new memo after F2" '
return (location.pathname.startsWith("/invoices") && !!document.querySelector(`${args[0]} strong`) && !!document.querySelector(`${args[1]} strong`))
  || location.pathname;' "$CUSTOMER" "$PRODUCT"

# Customer: open the picker, type part of the name, take the match.
tab_to "$CUSTOMER"
press Return
pick 'green leaf' 'Green Leaf Pharmacy'
shows "$CUSTOMER" 'Green Leaf Pharmacy'
# Taking a customer moves the focus on to the product by itself.
wait_focus "$PRODUCT"

# add_line SEARCH PRODUCT QTY [KEY]: picks the product by typing (reaching its
# field with KEY), sets the quantity, adds the line.
add_line() {
  local search=$1 name=$2 qty=$3 key=${4:-Tab} before
  before=$(memo_lines) || fail "the memo lines cannot be read: $before"
  tab_to "$PRODUCT" '' "$key"
  press Return
  pick "$search" "$name"
  # Taking a product moves the focus to its Qty by itself: no key until it is there.
  wait_focus "$QTY"
  shows "$PRODUCT" "$name"
  press ctrl+a
  type_into "$QTY" "$qty"
  press Tab
  wait_focus 'input[aria-label="Bonus"]'
  wait_page "Bonus untouched" 'return document.activeElement.value === "0" || describe(document.activeElement);'
  tab_to button 'Add Line'
  press Return
  wait_page "$name added" '
const n = document.querySelectorAll(`[data-testid="memo-lines"] tbody tr[data-context-type]`).length;
return n === Number(args[0]) + 1 || `${n} lines`;' "$before"
}
add_line amoxil 'Amoxil 250mg' 90
add_line panadol 'Panadol 500mg' 60 shift+Tab

# Post with Enter on the post button; the preview opens with the focus on its
# Close button, and Enter there closes it and hands the focus to the customer
# field for the next sale.
tab_to '[data-testid="post-invoice"]'
press Return
wait_focus '[data-testid="print-preview"] button' 'Close'
seen=$(page_eval '
const text = document.querySelector(`[data-testid="print-preview"]`).innerText;
return {
  memo: text.match(/SOB-\d{12}/)?.[0] ?? null,
  customer: text.includes("Green Leaf Pharmacy"),
  error: document.querySelector(`[data-testid="sale-error"]`)?.textContent ?? null,
};') || fail "the preview cannot be read: $seen"
import -window root "$ARTIFACTS/keyboard-sale-preview.png"

# The memo saved twice from the keyboard. A button disabled while the window
# writes the file would drop the focus to the page behind the preview.
SAVE='[data-testid="print-preview"] button'
tab_to "$SAVE" 'Download HTML/Blob'
for copy in '' ' (2)'; do
  press Return
  wait_page "the memo saved as Invoice_..._Green_Leaf_Pharmacy$copy.html" '
const note = document.querySelector(`[data-testid="print-save-outcome"]`);
const quoted = (s) => s.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
const saved = new RegExp(`^Saved to ${quoted(args[0])}/Invoice_SOB-\\d{12}_Green_Leaf_Pharmacy${quoted(args[1])}\\.html$`);
return saved.test(note?.textContent ?? "") || `the note says ${note?.textContent ?? "nothing"}`;' "$DL" "$copy"
  wait_focus "$SAVE" 'Download HTML/Blob'
done
tab_to "$SAVE" 'Close' shift+Tab
press Return
wait_focus "$CUSTOMER"
wait_page "the preview closed" 'return !document.querySelector(`[data-testid="print-preview"]`) || "still open";'

close_window "$win"

# ---- the database afterwards ----
"$INVOKE" get_invoices >"$WORK/invoices.json"
number=$(node -pe 'JSON.parse(require("fs").readFileSync(process.argv[1]))[0]?.invoice_number ?? ""' "$WORK/invoices.json")
[ -n "$number" ] || fail "no invoice stored"
# The two files saved from the preview, each the memo.
for file in "Invoice_${number}_Green_Leaf_Pharmacy.html" "Invoice_${number}_Green_Leaf_Pharmacy (2).html"; do
  grep -q "Green Leaf Pharmacy" "$DL/$file" && grep -q "$number" "$DL/$file" || fail "$file is not the memo: $(ls "$DL")"
done
[ "$(find "$DL" -type f | wc -l)" = 2 ] || fail "other files saved: $(ls "$DL")"
"$INVOKE" get_invoice_details "{\"invoiceQuery\":\"$number\"}" >"$WORK/details.json"
"$INVOKE" get_item_batches "{\"itemId\":$amoxil}" >"$WORK/amoxil.json"
"$INVOKE" get_item_batches "{\"itemId\":$panadol}" >"$WORK/panadol.json"
"$INVOKE" get_aml_vault_records '{}' >"$WORK/vault.json"
node - "$WORK" "$number" "$seen" <<'EOF'
const fs = require('fs');
const assert = require('assert');
const [dir, number, seen] = process.argv.slice(2);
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
const shown = JSON.parse(seen);
assert.strictEqual(shown.error, null);
assert.strictEqual(shown.memo, number, 'the preview names the memo');
assert.ok(shown.customer, 'the preview names the customer');
EOF
echo "keyboard sale window: ok (screenshot in $ARTIFACTS)"
