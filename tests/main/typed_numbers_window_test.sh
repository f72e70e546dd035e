#!/usr/bin/env bash
# Numbers typed into the sale's fields in the real window, through the
# keyboard (xdotool), are stored as typed whatever the process locale: one
# window started under LC_ALL=de_DE.UTF-8 (a decimal comma) and one under
# LC_ALL=C.UTF-8. Under de_DE the Price "727,25" stays as typed with the
# refusal beside it and the line cannot be added; "727.25" then is, with D1
# "2.5" and the Special Discount "12.5". Under C.UTF-8 the Price "1,250.00"
# and the Special Discount "1,000.00" are read with their thousands
# separators. The database is checked after each window.
#
#   typed_numbers_window_test.sh ORVANTA ORVANTA_INVOKE X_CLOSE_WINDOW ARTIFACT_DIR
set -euo pipefail
. "$(dirname "$0")/window_test_support.sh"

skip_without_de_locale "$@"
begin_window_test "$@"

fail() {
  echo "FAIL: $*" >&2
  import -window root "$ARTIFACTS/typed-numbers-failed.png" 2>/dev/null || true
  [ -f "${ERR:-}" ] && cat "$ERR" >&2
  exit 1
}
invoke() { "$INVOKE" "$@" || fail "$1 failed"; }

# A salesman, one customer and one product, each the composer's first choice.
store_company_profile
invoke add_salesman '{"name":"Asif Raza","phone":"0300-1234567","commissionRate":2}' >/dev/null
invoke add_customer '{"name":"Green Leaf Pharmacy","drugLicense":"DL-GL-1","licenseExpiry":"2099-12-31","isFiler":1}' >/dev/null
item=$(invoke add_item '{"name":"Big Pack","sku":"BIG-1","unit":"Box","basePrice":100,"tradePrice":100}' \
  | node -pe 'JSON.parse(require("fs").readFileSync(0)).id')
invoke add_batch "{\"itemId\":$item,\"batchNumber\":\"BIG-A\",\"expiryDate\":\"2099-06-30\",\"quantity\":100,\"purchasePrice\":60}" >/dev/null
echo 'return location.pathname;' >"$WORK/page.js"

PRICE='input[aria-label="Price"]'
D1='input[aria-label="D1 %"]'
DISCOUNT='input[aria-label="Special Discount"]'
memo_lines() { page_eval 'return document.querySelectorAll(`[data-testid="memo-lines"] tbody tr[data-context-type]`).length;'; }

# retype SELECTOR TEXT: reaches the field with Tab, selects what it holds and types TEXT over it.
retype() {
  tab_to "$1"
  press ctrl+a
  type_into "$1" "$2"
}

# sale LOCALE NAME PRICE D1 DISCOUNT [REFUSED_PRICE]: a window under LC_ALL=LOCALE; F2, the figures
# typed, the line added, the memo posted; the window closed.
sale() {
  local locale=$1 name=$2 price=$3 d1=$4 discount=$5 refused=${6:-}
  LC_ALL=$locale start_window "$WORK/page.js" "$name"
  wait_for_window
  tr '\0' '\n' <"/proc/$pid/environ" | grep -qx "LC_ALL=$locale" || fail "the window was not started under $locale"
  eval "$(xdotool getwindowgeometry --shell "$win")"
  xdotool mousemove $((X + 600)) $((Y + 300))
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  wait_page "the dashboard" '
if (!(document.getElementById("root")?.childElementCount > 0 && document.hasFocus())) return "not drawn or not focused";
await frames(2);
return true;'
  xdotool key F2
  wait_page "the new memo with its product and price" '
return (location.pathname.startsWith("/invoices") && document.querySelector(args[0])?.value === "100") || location.pathname;' "$PRICE"

  if [ -n "$refused" ]; then
    retype "$PRICE" "$refused"
    wait_page "the refusal beside the price" '
const note = document.querySelector(args[0]).parentElement.querySelector(`[data-testid="number-refusal"]`);
const add = [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === "Add Line");
return (note?.textContent === "Not a number (e.g. 1,250.50)" && add?.disabled === true) || `note ${note?.textContent}, Add Line disabled ${add?.disabled}`;' "$PRICE"
    import -window root "$ARTIFACTS/typed-numbers-$name-refused.png"
  fi
  retype "$PRICE" "$price"
  retype "$D1" "$d1"
  wait_page "no refusal" 'return !document.querySelector(`[data-testid="number-refusal"]`) || "a refusal is shown";'
  tab_to button 'Add Line'
  press Return
  wait_page "the line added" 'return document.querySelectorAll(`[data-testid="memo-lines"] tbody tr[data-context-type]`).length === 1 || "no line";'
  retype "$DISCOUNT" "$discount"
  import -window root "$ARTIFACTS/typed-numbers-$name.png"
  tab_to '[data-testid="post-invoice"]'
  press Return
  wait_page "the memo posted" '
const error = document.querySelector(`[data-testid="sale-error"]`);
if (error) return { fail: error.textContent };
return !!document.querySelector(`[data-testid="print-preview"]`) || "no preview";'
  close_window "$win"
}

# stored COUNT: checks COUNT invoices are stored; prints the newest one's discount and lines as JSON.
stored() {
  "$INVOKE" get_invoices >"$WORK/invoices.json" || fail "get_invoices failed"
  local number
  number=$(node -pe 'JSON.parse(require("fs").readFileSync(process.argv[1]))[0]?.invoice_number ?? ""' "$WORK/invoices.json")
  [ -n "$number" ] || fail "no invoice stored"
  "$INVOKE" get_invoice_details "{\"invoiceQuery\":\"$number\"}" >"$WORK/details.json" || fail "details failed"
  node - "$WORK" "$1" <<'EOF'
const fs = require('fs');
const [dir, count] = process.argv.slice(2);
const invoices = JSON.parse(fs.readFileSync(`${dir}/invoices.json`, 'utf8'));
const details = JSON.parse(fs.readFileSync(`${dir}/details.json`, 'utf8'));
if (invoices.length !== Number(count)) throw new Error(`${invoices.length} invoices stored, ${count} expected`);
const lines = details.items.map((l) => [l.quantity, l.unit_price, l.disc1_rate]);
console.log(JSON.stringify({ discount: invoices[0].discount_amount, lines }));
EOF
}

check() {
  node -e '
const assert = require("assert");
const [seen, wanted, name] = process.argv.slice(1);
assert.deepStrictEqual(JSON.parse(seen), JSON.parse(wanted), name);' "$1" "$2" "$3" || fail "$3: stored $1"
}

sale de_DE.UTF-8 de 727.25 2.5 12.5 727,25
seen=$(stored 1) || fail "the sale typed under de_DE.UTF-8 cannot be read"
check "$seen" '{"discount":12.5,"lines":[[1,727.25,2.5]]}' 'de_DE.UTF-8'

sale C.UTF-8 c 1,250.00 0 1,000.00
seen=$(stored 2) || fail "the sale typed under C.UTF-8 cannot be read"
check "$seen" '{"discount":1000,"lines":[[1,1250,0]]}' 'C.UTF-8'

echo "typed numbers window: ok (screenshots in $ARTIFACTS)"
