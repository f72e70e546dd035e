#!/usr/bin/env bash
# The real window under Xvfb: it opens centred at 1366 × 768 with its title,
# answers commands through its bridge exactly as the command line tool does,
# refuses plug-in names, is photographed, and closing it ends the process
# with exit code 0. Without a display the program ends with exit code 101. A second start over an unusable database prints the one
# fatal line and still opens the window.
#
#   desktop_window_test.sh ORVANTA ORVANTA_INVOKE X_CLOSE_WINDOW ARTIFACT_DIR
set -euo pipefail
. "$(dirname "$0")/window_test_support.sh"

if [ "${1:-}" != "--inside" ]; then
  # Without a display the window cannot be made: a fatal line and exit code 101.
  rc=0 nodisplay=$(mktemp -d)
  LOCALAPPDATA=$nodisplay env -u DISPLAY -u WAYLAND_DISPLAY "$1" >/dev/null 2>"$nodisplay/err" || rc=$?
  grep -q '^Fatal: running the application failed' "$nodisplay/err" \
    || { cat "$nodisplay/err" >&2; fail "no fatal line without a display"; }
  rm -rf "$nodisplay"
  [ "$rc" -eq 101 ] || fail "exit code $rc without a display"
fi
begin_window_test "$@"

cat > "$WORK/probe.js" <<'EOF'
const call = (name, args) => window.__ORVANTA__.invoke(name, args)
  .then((value) => ({ ok: true, value }), (error) => ({ ok: false, error, type: typeof error }));
const frame = document.createElement('iframe');
const framed = new Promise((resolve) => { frame.onload = resolve; });
frame.src = '/index.html';
document.body.appendChild(frame);
await framed;
const subframeBridge = typeof frame.contentWindow.__ORVANTA__;
frame.remove();
// The page scripts ran under the policy: a React root has been filled (React
// fills it a moment after the load event; a loaded machine takes a while).
const root = document.getElementById('root');
for (const end = Date.now() + 20000; root && root.childElementCount === 0 && Date.now() < end; )
  await new Promise((r) => setTimeout(r, 100));
return {
  rendered: !root || root.childElementCount > 0,
  bridge: typeof window.__ORVANTA__,
  subframeBridge,
  origin: location.origin,
  secure: window.isSecureContext,
  users: await call('get_users', {}),
  missing: await call('no_such_command'),
  acl: await call('plugin:sql|load', {}),
  // Text beyond ASCII (Urdu, an accent, a sign outside the basic plane) comes back unchanged.
  unicode: await call('save_system_settings', { settings: { company_urdu_name: 'کھاتہ — Café 𝄞' } })
    .then(() => call('get_system_settings', {}))
    .then((r) => (r.ok ? r.value.company_urdu_name : r)),
};
EOF

# Starts the window; waits for the probe's line; checks and photographs the
# window; closes it and checks the exit code. Leaves its output in $WORK/$tag.*
run_window() {
  local tag=$1 shot=$2
  start_window "$WORK/probe.js" "$tag"
  result_of >/dev/null
  wait_for_window
  [ "$(xdotool getwindowname "$win")" = "Orvanta — Enterprise Edition (v0.1.0) | Brisknell" ] || fail "$tag: title"
  xdotool getwindowgeometry "$win" > "$WORK/$tag.geometry"
  grep -q 'Geometry: 1366x768' "$WORK/$tag.geometry" || fail "$tag: size $(cat "$WORK/$tag.geometry")"
  grep -q 'Position: 117,66' "$WORK/$tag.geometry" || fail "$tag: not centred $(cat "$WORK/$tag.geometry")"
  xprop -id "$win" WM_NORMAL_HINTS | grep -q 'minimum size: 1024 by 600' || fail "$tag: minimum size"
  sleep 1
  import -window root "$ARTIFACTS/$shot"
  close_window "$win"
}

# ---- first start: a fresh data folder ----
export LOCALAPPDATA="$WORK/fresh"
run_window fresh desktop-window.png

if "$INVOKE" get_users >"$WORK/users.out" 2>"$WORK/users.err"; then
  users_ok=true
else
  users_ok=false
fi
node - "$WORK/fresh.out" "$users_ok" "$WORK/users.out" "$WORK/users.err" <<'EOF'
const fs = require('fs');
const [out, usersOk, usersOut, usersErr] = process.argv.slice(2);
const line = fs.readFileSync(out, 'utf8').split('\n').find((l) => l.startsWith('ORVANTA_TEST_RESULT '));
const r = JSON.parse(line.slice('ORVANTA_TEST_RESULT '.length));
const assert = require('assert');
assert.strictEqual(r.rendered, true);
assert.strictEqual(r.bridge, 'object');
assert.strictEqual(r.subframeBridge, 'undefined');
assert.strictEqual(r.origin, 'orvanta://localhost');
assert.strictEqual(r.secure, true);
assert.deepStrictEqual(r.missing, { ok: false, error: 'Command no_such_command not found', type: 'string' });
assert.deepStrictEqual(r.acl, { ok: false, error: 'Command plugin:sql|load not allowed by ACL', type: 'string' });
assert.strictEqual(r.unicode, 'کھاتہ — Café 𝄞');
if (usersOk === 'true') {
  assert.deepStrictEqual(r.users, { ok: true, value: JSON.parse(fs.readFileSync(usersOut, 'utf8')) });
} else {
  assert.deepStrictEqual(r.users, { ok: false, error: fs.readFileSync(usersErr, 'utf8').trimEnd(), type: 'string' });
}
EOF
[ -d "$LOCALAPPDATA/Orvanta/EBWebView" ] || fail "no profile folder"
[ -s "$LOCALAPPDATA/Orvanta/logs/orvanta.log" ] || fail "no log file"
if grep -q . "$WORK/fresh.err"; then
  grep -v '^Fatal:' "$WORK/fresh.err" >&2 || true
  ! grep -q '^Fatal:' "$WORK/fresh.err" || fail "fatal line on a fresh start: $(cat "$WORK/fresh.err")"
fi

# ---- second start: the database cannot be opened (a folder is in its place) ----
export LOCALAPPDATA="$WORK/damaged"
mkdir -p "$LOCALAPPDATA/Orvanta/orvanta.db"
run_window damaged desktop-window-damaged-db.png
[ "$(grep -c '^Fatal: Database initialization failed: ..*' "$WORK/damaged.err")" -eq 1 ] \
  || fail "expected one fatal line, got: $(cat "$WORK/damaged.err")"
[ "$(grep -c '^Fatal:' "$WORK/damaged.err")" -eq 1 ] || fail "more than one fatal line"

echo "desktop window: ok (screenshots in $ARTIFACTS)"
