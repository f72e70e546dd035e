# Sourced by the window tests: their own Xvfb display, a fresh data folder, a
# failure with its reason, a company profile stored beforehand, starting the
# window with a page script, finding it, the script's result lines, and
# closing the window. A test may define its own fail() after sourcing this:
# these functions call whichever is defined.

# Runs the calling test again inside an Xvfb display of its own. Inside, it
# returns with "--inside" still first among the arguments: the caller shifts it.
run_in_xvfb() {
  if [ "${1:-}" != "--inside" ]; then
    exec xvfb-run -a -s "-screen 0 1600x900x24" bash "$0" --inside "$@"
  fi
}

# The start of every window test, called with the test's own arguments
# (ORVANTA INVOKE CLOSE ... ARTIFACTS, the pictures' folder last): inside its
# own Xvfb display, with a fresh data folder. The test's "$@" then still has
# "--inside" first: an argument of its own beyond the first three is $5 on.
begin_window_test() {
  run_in_xvfb "$@"
  shift
  ORVANTA=$1 INVOKE=$2 CLOSE=$3 ARTIFACTS=${!#}
  mkdir -p "$ARTIFACTS"
  use_fresh_data_folder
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

# Starts the window ($ORVANTA) with the page script $1; its process is $pid,
# its output $OUT and $ERR: $WORK/out and err, or $WORK/$2.out and .err.
start_window() {
  OUT="$WORK/${2:+$2.}out" ERR="$WORK/${2:+$2.}err"
  ORVANTA_TEST_SCRIPT="$1" "$ORVANTA" >"$OUT" 2>"$ERR" &
  pid=$!
}

# Waits (60 s) for the window to be mapped; its X id is then $win.
wait_for_window() {
  win=
  for _ in $(seq 1 120); do
    win=$(xdotool search --name 'Enterprise Edition' 2>/dev/null | head -1) && [ -n "$win" ] && return 0
    kill -0 "$pid" 2>/dev/null || { cat "$ERR" >&2; fail "the program ended early"; }
    sleep 0.5
  done
  fail "no window"
}

# Waits for the page script's result line in $OUT, of round $1 when given (the
# engine may reorder its keys); prints its JSON.
result_of() {
  local line='^ORVANTA_TEST_RESULT '
  [ -n "${1:-}" ] && line="$line.*\"round\":$1[,}]"
  for _ in $(seq 1 120); do
    grep -Eq "$line" "$OUT" && break
    grep -q '^ORVANTA_TEST_ERROR' "$OUT" && break
    kill -0 "$pid" 2>/dev/null || { cat "$ERR" >&2; fail "the program ended early"; }
    sleep 0.5
  done
  grep -E -m1 "$line" "$OUT" | sed 's/^ORVANTA_TEST_RESULT //' \
    || { cat "$OUT" "$ERR" >&2; fail "no result${1:+ for round $1}"; }
}

# Closes window $1 as its user would; the program ($pid) must end with exit code 0.
close_window() {
  "$CLOSE" "$1"
  for _ in $(seq 1 40); do kill -0 "$pid" 2>/dev/null || break; sleep 0.5; done
  if kill -0 "$pid" 2>/dev/null; then fail "still running after the window was closed"; fi
  wait "$pid" || fail "exit code $?"
  pid=
}
