# Sourced by the window tests: their own Xvfb display, a fresh data folder, a
# failure with its reason, the page script's result lines, a company profile
# stored beforehand, and closing the window.

# Runs the calling test again inside an Xvfb display of its own. Inside, it
# returns with "--inside" still first among the arguments: the caller shifts it.
run_in_xvfb() {
  if [ "${1:-}" != "--inside" ]; then
    exec xvfb-run -a -s "-screen 0 1600x900x24" bash "$0" --inside "$@"
  fi
}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# $WORK: a fresh folder holding the data folder; on exit the window ($pid, if
# one runs) is ended and the folder removed.
use_fresh_data_folder() {
  WORK=$(mktemp -d)
  pid=
  trap '[ -n "${pid:-}" ] && kill "$pid" 2>/dev/null; rm -rf "$WORK"' EXIT
  unset WEBVIEW2_USER_DATA_FOLDER
  export LOCALAPPDATA="$WORK/data"
}

# Stores the company profile, so the window starts without the first-run wizard.
store_company_profile() {
  "$INVOKE" complete_first_run_wizard '{"data":{"company_name":"Kestrel Pharma Traders","company_urdu_name":"","business_type":"Pharmaceutical & FMCG","ntn_strn":"","drug_license":"","phone":"","address":"","owner_signature":"SIG_VERIFIED_ON_SETUP","invoice_terms":"","guidelines":""}}' >/dev/null \
    || fail "the wizard's command failed"
}

# Waits for the page script's result line of round $1 in $WORK/out (the engine
# may reorder its keys); prints its JSON.
result_of() {
  local n=$1
  for _ in $(seq 1 120); do
    grep -Eq "^ORVANTA_TEST_RESULT .*\"round\":$n[,}]" "$WORK/out" && break
    grep -q '^ORVANTA_TEST_ERROR' "$WORK/out" && break
    kill -0 "$pid" 2>/dev/null || { cat "$WORK/err" >&2; fail "the program ended early"; }
    sleep 0.5
  done
  grep -E -m1 "^ORVANTA_TEST_RESULT .*\"round\":$n[,}]" "$WORK/out" | sed 's/^ORVANTA_TEST_RESULT //' \
    || { cat "$WORK/out" "$WORK/err" >&2; fail "no result for round $n"; }
}

# Closes window $1 as its user would; the program ($pid) must end with exit code 0.
close_window() {
  "$CLOSE" "$1"
  for _ in $(seq 1 40); do kill -0 "$pid" 2>/dev/null || break; sleep 0.5; done
  if kill -0 "$pid" 2>/dev/null; then fail "still running after the window was closed"; fi
  wait "$pid" || fail "exit code $?"
  pid=
}
