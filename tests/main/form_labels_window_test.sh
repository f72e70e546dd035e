#!/usr/bin/env bash
# The sale and return forms in the real window (1366 × 768), in English and in
# Urdu: the labels that mix English with an Urdu gloss ("Net Payable (کل رقم):",
# the dummy-memo switch) show their runs in order, and the batch fields and the
# Return Nature select are as wide as their whole text. Each form
# is photographed in both languages.
#
#   form_labels_window_test.sh ORVANTA ORVANTA_INVOKE X_CLOSE_WINDOW ARTIFACT_DIR
set -euo pipefail
. "$(dirname "$0")/window_test_support.sh"

begin_window_test "$@"
store_company_profile
invoke() { "$INVOKE" "$@" || fail "$1 failed"; }
item=$(invoke add_item '{"name":"Panadol 500mg","sku":"PAN-500","unit":"Box","basePrice":100,"tradePrice":100}' | node -pe 'JSON.parse(require("fs").readFileSync(0)).id')
invoke add_batch "{\"itemId\":$item,\"batchNumber\":\"PN-2402\",\"expiryDate\":\"2027-01-31\",\"quantity\":195,\"purchasePrice\":80}" >/dev/null

# Runs on every page the window loads: round 1 and 2 are the sale and return
# forms in English, 3 and 4 the same in Urdu. Each round measures its page and
# reports; once the test has its picture it adds a customer, and the page moves
# on to the next round.
{ cat "$(dirname "$0")/reading_order.js"; cat <<'JS'
const round = Number(new URLSearchParams(location.search).get('round') || 0);
const ROUTES = ['/invoices/', '/returns/', '/invoices/', '/returns/'];
const go = (r) => {
  localStorage.setItem('orvanta_language', r > 2 ? 'ur' : 'en');
  location.assign(`${ROUTES[r - 1]}?round=${r}`);
};
if (round === 0) {
  go(1);
  return { round };
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const until = async (ok) => {
  for (const end = Date.now() + 20000; !ok() && Date.now() < end; ) await sleep(100);
  return ok();
};

// A select against the width it takes by itself, as the engine sizes it (its widest option, its
// padding and its arrow): narrower, and the text of some option is cut.
function selectWidth(selector) {
  const sel = document.querySelector(selector);
  if (!sel) return { selector, found: false };
  const twin = sel.cloneNode(true);
  twin.removeAttribute('name');
  twin.removeAttribute('aria-label');
  twin.style.cssText = 'position:absolute;visibility:hidden;width:auto;min-width:0;max-width:none;flex:none';
  sel.after(twin);
  const needed = twin.getBoundingClientRect().width;
  twin.remove();
  const width = sel.getBoundingClientRect().width;
  return { selector, found: true, text: sel.options[sel.selectedIndex]?.text, width: Math.round(width), needed: Math.round(needed), whole: width >= needed - 0.5 };
}

const page = ROUTES[round - 1];
await until(() => document.documentElement.dir === (round > 2 ? 'rtl' : 'ltr') && document.querySelector('[data-page], main'));
if (page === '/invoices/') await until(() => [...document.querySelectorAll('select[aria-label="Batch"] option')].some((o) => o.text.includes('PN-2402')));
else await until(() => document.querySelector('select[name="nature"]'));
await document.fonts.ready;
await sleep(800);
const result = { round, page, dir: document.documentElement.dir, width: innerWidth, height: innerHeight, labels: [], selects: [] };
if (page === '/invoices/') {
  const dummy = [...document.querySelectorAll('label')].find((l) => l.querySelector('input[type=checkbox]') && norm(l.textContent).startsWith('Dummy'));
  result.labels.push(runsOf('Net Payable (کل رقم):'));
  result.labels.push(dummy ? runsOf(norm(dummy.textContent)) : { text: 'Dummy / Estimation Memo', found: false });
  result.selects.push(selectWidth('select[aria-label="Batch"]'));
} else {
  const nature = document.querySelector('select[name="nature"]');
  for (const value of ['sales', 'purchase']) {
    nature.value = value;
    result.selects.push(selectWidth('select[name="nature"]'));
  }
  nature.value = 'sales';
  await until(() => [...document.querySelectorAll('select[name="batch"] option')].some((o) => o.text.includes('PN-2402')));
  result.selects.push(selectWidth('select[name="batch"]'));
}
// The picture is taken once the page has drawn what was measured.
await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
if (round < 4) {
  (async () => {
    while ((await window.__ORVANTA__.invoke('get_customers', {})).length < round) await sleep(300);
    go(round + 1);
  })();
}
return result;
JS
} > "$WORK/steps.js"

# The page's findings: the labels found, on one line and in order; each select as wide as its text.
check() {
  local name=$1 r=$2
  echo "$name: $r"
  node -e '
const [name, text] = process.argv.slice(1);
const r = JSON.parse(text);
const problems = [];
for (const l of r.labels) {
  if (!l.found) problems.push(`no label "${l.text}"`);
  else if (!l.oneLine) problems.push(`"${l.text}" wraps`);
  else if (!l.inOrder) problems.push(`"${l.text}" is drawn as "${l.drawn}"`);
}
for (const s of r.selects) {
  if (!s.found) problems.push(`no select ${s.selector}`);
  else if (!s.whole) problems.push(`${s.selector} is ${s.width} px wide, "${s.text}" needs ${s.needed} px`);
}
if (problems.length) { console.error(name + ":\n  " + problems.join("\n  ")); process.exit(1); }
' "$name" "$r"
}

start_window "$WORK/steps.js"
wait_for_window

status=0
names=(sale-en returns-en sale-ur returns-ur)
for round in 1 2 3 4; do
  r=$(result_of "$round")
  import -window root "$ARTIFACTS/form-labels-${names[round - 1]}.png"
  check "${names[round - 1]}" "$r" || status=1
  if [ "$round" -lt 4 ]; then invoke add_customer "{\"name\":\"Round $round Chemists\"}" >/dev/null; fi
done
[ "$status" -eq 0 ] || fail "a label reads out of order or a field cuts its text (pictures in $ARTIFACTS)"

close_window "$win"
echo "form labels window: ok (screenshots in $ARTIFACTS)"
