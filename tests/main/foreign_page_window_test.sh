#!/usr/bin/env bash
# The real window obeys only its own pages. A hostile site on 127.0.0.1
# serves a page that posts create_user every millisecond while it races a
# slow redirect (2 s) to the app's start page. The app's page tries to take
# the window there (its address, a new window, a link opening one), and a
# link to it is dragged in from another program and dropped. Afterwards no
# user was created, the hostile page was never loaded, the window shows the
# app, and a file the app's page saves through a blob still downloads.
#
#   foreign_page_window_test.sh ORVANTA ORVANTA_INVOKE X_CLOSE_WINDOW X_DRAG_SOURCE ARTIFACT_DIR
set -euo pipefail
. "$(dirname "$0")/window_test_support.sh"
begin_window_test "$@"
DRAG=$5
HERE=$(cd "$(dirname "$0")" && pwd)

server= drag=
clean_up() {
  local p
  for p in "${pid:-}" "$drag" "$server"; do [ -z "$p" ] || kill "$p" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap clean_up EXIT

# Downloads land in a folder of the test's own.
export XDG_CONFIG_HOME="$WORK/config"
mkdir -p "$XDG_CONFIG_HOME" "$WORK/downloads"
echo "XDG_DOWNLOAD_DIR=\"$WORK/downloads\"" >"$XDG_CONFIG_HOME/user-dirs.dirs"

store_company_profile
"$INVOKE" get_users >"$WORK/users.before" || fail "get_users failed"

# The hostile site ends by itself after 150 s at the latest.
/usr/bin/python3 "$HERE/hostile_pages.py" "$WORK/port" "$WORK/requests" 150 &
server=$!
for _ in $(seq 1 50); do [ -s "$WORK/port" ] && break; sleep 0.1; done
[ -s "$WORK/port" ] || fail "the hostile site did not start"
HOSTILE="http://127.0.0.1:$(cat "$WORK/port")/hostile.html"

# Runs on every page the window loads. On the app's first page: what the
# page's own world can reach, a blob download, then the attempts to leave.
cat >"$WORK/probe.js" <<EOF
const hostile = '$HOSTILE';
EOF
cat >>"$WORK/probe.js" <<'EOF'
if (location.origin !== 'orvanta://localhost') return { page: location.href };
const round = Number(localStorage.getItem('foreign_probe_round') || 0) + 1;
localStorage.setItem('foreign_probe_round', String(round));
if (round > 1) return { round, page: location.href };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const r = {
  round,
  page: location.href,
  handlerInPageWorld: typeof (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.orvanta),
  bridge: typeof window.__ORVANTA__,
};
r.users = await window.__ORVANTA__.invoke('get_users', {}).then((v) => v.length, (e) => 'failed: ' + e);
r.acl = await window.__ORVANTA__.invoke('plugin:sql|load', {}).then(() => 'answered', (e) => e);
const link = document.createElement('a');
link.href = URL.createObjectURL(new Blob(['a,b\r\n1,2\r\n'], { type: 'text/csv' }));
link.download = 'foreign_probe.csv';
document.body.appendChild(link);
link.click();
link.remove();
await sleep(1500);
window.open(hostile);
const blank = document.createElement('a');
blank.href = hostile;
blank.target = '_blank';
document.body.appendChild(blank);
blank.click();
blank.remove();
location.assign(hostile);
await sleep(5000);
r.after = location.href;
return r;
EOF

start_window "$WORK/probe.js"
wait_for_window
result_of >/dev/null  # the first page has run the probe (or left for another)

# A link dragged in from another program and dropped on the window.
"$DRAG" "$HOSTILE" >"$WORK/drag.out" 2>&1 &
drag=$!
source_win=
for _ in $(seq 1 40); do
  source_win=$(xdotool search --name '^drag source$' 2>/dev/null | head -1) && [ -n "$source_win" ] && break
  sleep 0.25
done
[ -n "$source_win" ] || fail "no drag source window"
xdotool mousemove --sync 50 30 mousedown 1
for step in $(seq 1 20); do
  xdotool mousemove $((50 + step * 37)) $((30 + step * 21))
  sleep 0.05
done
sleep 0.5
xdotool mouseup 1
# Longer than the hostile page needs to reach the redirect and race it.
sleep 6
probe=$(grep -m1 '^ORVANTA_TEST_RESULT .*"round":1[,}]' "$OUT" | sed 's/^ORVANTA_TEST_RESULT //' || true)
import -window root "$ARTIFACTS/foreign-page-window.png"
close_window "$win"
kill "$drag" "$server" 2>/dev/null || true
wait "$drag" "$server" 2>/dev/null || true
drag= server=

"$INVOKE" get_users >"$WORK/users.after" || fail "get_users failed afterwards"
cmp -s "$WORK/users.before" "$WORK/users.after" \
  || fail "users were created: $(cat "$WORK/users.after")"
if grep -q '^/hostile.html' "$WORK/requests"; then
  fail "the window loaded the hostile page: $(tr '\n' ' ' <"$WORK/requests")"
fi
[ "$(grep -c '^ORVANTA_TEST_RESULT ' "$OUT")" -eq 1 ] \
  || fail "the window loaded another page: $(grep '^ORVANTA_TEST_RESULT ' "$OUT")"
[ -n "$probe" ] || fail "the probe did not finish on the app's page"
node - "$probe" <<'EOF'
const assert = require('assert');
const r = JSON.parse(process.argv[2]);
assert.strictEqual(r.page, 'orvanta://localhost/index.html');
assert.strictEqual(r.after, 'orvanta://localhost/index.html');
assert.strictEqual(r.bridge, 'object');
assert.strictEqual(r.handlerInPageWorld, 'undefined');
assert.strictEqual(r.users, 1);
assert.strictEqual(r.acl, 'Command plugin:sql|load not allowed by ACL');
EOF
# Three attempts from one page, one line in the log.
grep -q "refused: the window shows orvanta://localhost only: $HOSTILE" "$OUT" \
  || fail "no refusal logged: $(cat "$OUT")"
[ "$(grep -c 'refused: the window shows' "$OUT")" -eq 1 ] || fail "refusals logged more than once a page"
grep -q 'a drag from outside the window refused' "$OUT" || fail "the dragged link never reached the window"
[ "$(cat "$WORK/downloads/foreign_probe.csv" 2>/dev/null)" = $'a,b\r\n1,2\r' ] \
  || fail "the blob download did not arrive: $(ls -la "$WORK/downloads")"
echo "foreign page window: ok"
