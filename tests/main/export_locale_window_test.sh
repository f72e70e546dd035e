#!/usr/bin/env bash
# The sales export from the real window started under a locale whose decimal
# separator is a comma (LC_ALL=de_DE.UTF-8: the toolkit takes the process
# locale from it). The page makes a cash sale at a fractional price through
# the window's bridge, then runs both exports from the header's Utilities
# menu. Each success toast names the file the window wrote, in the test's own
# Downloads folder; each file holds rows of eight cells whose figures have a
# decimal point.
#
#   export_locale_window_test.sh ORVANTA ORVANTA_INVOKE X_CLOSE_WINDOW ARTIFACT_DIR
set -euo pipefail
. "$(dirname "$0")/window_test_support.sh"

skip_without_de_locale "$@"
begin_window_test "$@"

fail() {
  echo "FAIL: $*" >&2
  import -window root "$ARTIFACTS/export-locale-failed.png" 2>/dev/null || true
  [ -f "${OUT:-}" ] && cat "$OUT" >&2
  exit 1
}
invoke() { "$INVOKE" "$@" || fail "$1 failed"; }

# Downloads land in a folder of the test's own.
export XDG_CONFIG_HOME="$WORK/config"
mkdir -p "$XDG_CONFIG_HOME" "$WORK/downloads"
echo "XDG_DOWNLOAD_DIR=\"$WORK/downloads\"" >"$XDG_CONFIG_HOME/user-dirs.dirs"

store_company_profile
big=$(invoke add_item '{"name":"Big Pack","sku":"BIG-1","unit":"Box","basePrice":727.25,"tradePrice":727.25}' \
  | node -pe 'JSON.parse(require("fs").readFileSync(0)).id')
invoke add_batch "{\"itemId\":$big,\"batchNumber\":\"BIG-A\",\"expiryDate\":\"2099-06-30\",\"quantity\":50,\"purchasePrice\":600}" >/dev/null

# Runs on every page the window loads; does its work on the first app page
# that shows the header, once. Every wait is for a condition, with a deadline.
cat >"$WORK/probe.js" <<EOF
const itemId = $big;
EOF
cat >>"$WORK/probe.js" <<'EOF'
if (location.origin !== 'orvanta://localhost') return { page: location.href };
const until = async (what, test, ms = 60000) => {
  for (const end = Date.now() + ms; Date.now() < end; ) {
    const found = test();
    if (found) return found;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error('timed out waiting for ' + what);
};
const button = (text) =>
  [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === text);
const utilities = await until('the header', () => button('Utilities'), 30000).catch(() => null);
if (!utilities) return { page: location.href, header: false };
if (localStorage.getItem('export_locale_probe')) return { page: location.href, again: true };
localStorage.setItem('export_locale_probe', '1');

// Every toast, as it is shown.
const toasts = [];
new MutationObserver((changes) => {
  for (const c of changes)
    for (const n of c.addedNodes)
      if (n.nodeType === 1)
        for (const el of [n, ...n.querySelectorAll('[role="alert"]')])
          if (el.getAttribute('role') === 'alert') toasts.push(el.textContent);
}).observe(document.body, { childList: true, subtree: true });

const r = { round: 1 };
r.sale = await window.__ORVANTA__.invoke('create_invoice_atomic', {
  customerName: 'Walk In',
  storeId: 1,
  items: [{ item_id: itemId, quantity: 3, unit_price: 727.25, total_price: 2181.75 }],
  taxAmount: 0,
  discountAmount: 0,
  userId: 1,
  paymentMethod: 'CASH',
  paidAmount: 2181.75,
}).then(() => ({ ok: true }), (e) => ({ ok: false, error: String(e) }));

for (const entry of ['IMS Health Sales Export', 'SAS Data Export']) {
  const before = toasts.length;
  (await until('the Utilities menu', () => button('Utilities'))).click();
  (await until(entry, () => button(entry))).click();
  await until('the toast of ' + entry, () => toasts.length > before);
}
r.toasts = toasts;
return r;
EOF

LC_ALL=de_DE.UTF-8 start_window "$WORK/probe.js"
wait_for_window
tr '\0' '\n' <"/proc/$pid/environ" | grep -qx 'LC_ALL=de_DE.UTF-8' || fail "the window was not started under the locale"
probe=$(result_of 1)
import -window root "$ARTIFACTS/export-locale-window.png"
close_window "$win"

node - "$probe" "$WORK/downloads" <<'EOF'
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const [probe, downloads] = process.argv.slice(2);
const r = JSON.parse(probe);
assert.strictEqual(r.sale.ok, true, JSON.stringify(r.sale));

// RFC 4180 cells of one line: quoted cells may hold commas and doubled quotes.
const quotedCells = (line) => {
  const cells = [];
  for (let i = 0; i <= line.length; ) {
    if (line[i] === '"') {
      let text = '';
      for (i++; i < line.length; i++) {
        if (line[i] === '"' && line[i + 1] === '"') (text += '"'), i++;
        else if (line[i] === '"') break;
        else text += line[i];
      }
      cells.push(text);
      i += 2; // the closing quote and the separator
    } else {
      const end = line.indexOf(',', i) < 0 ? line.length : line.indexOf(',', i);
      cells.push(line.slice(i, end));
      i = end + 1;
    }
  }
  return cells;
};
const layouts = [
  { type: 'IMS', cells: quotedCells, header: ['InvoiceNo', 'Date', 'Customer', 'SKU', 'Product', 'Qty', 'Rate', 'Total'] },
  { type: 'SAS', cells: (l) => l.split('|'), header: ['INVOICE_NO', 'DATE', 'CUSTOMER', 'SKU', 'PRODUCT', 'QTY', 'RATE', 'TOTAL'] },
];
assert.strictEqual(r.toasts.length, 2, JSON.stringify(r.toasts));
layouts.forEach(({ type, cells, header }, i) => {
  const toast = r.toasts[i];
  const named = /^EXPORT SUCCESS(\w+) compliance CSV export saved to (.+)$/.exec(toast);
  assert.ok(named, `the ${type} toast names no file: ${toast}`);
  assert.strictEqual(named[1], type);
  const file = named[2];
  assert.strictEqual(path.dirname(file), downloads, `${type} written elsewhere: ${file}`);
  assert.match(path.basename(file), new RegExp(`^${type}_Export_\\d+\\.csv$`));
  const lines = fs.readFileSync(file, 'utf8').split('\n');
  assert.strictEqual(lines.pop(), '', `${type}: the last line ends with a line feed`);
  assert.deepStrictEqual(cells(lines[0]), header);
  assert.strictEqual(lines.length, 2, `${type}: one sold line expected:\n${lines.join('\n')}`);
  const row = cells(lines[1]);
  assert.strictEqual(row.length, 8, `${type}: ${row.length} cells in ${lines[1]}`);
  assert.deepStrictEqual(row.slice(2), ['Walk In', 'BIG-1', 'Big Pack', '3', '727.25', '2181.75'], lines[1]);
});
EOF
echo "export locale window: ok"
