# Sourced by the window tests: their own Xvfb display, a fresh data folder, a
# failure with its reason, a company profile stored beforehand, starting the
# window with a page script, finding it, the script's result lines, and
# closing the window. A test may define its own fail() after sourcing this:
# these functions call whichever is defined.
#
# A key or a click waits for the page, never for time. Each window started here
# takes probes: short scripts run in the page now shown, answered at once, so
# a test asks what has the focus or what a field holds before its next key:
#   page_eval BODY [ARG...]        runs BODY (an async function's body; its
#                                  arguments as args[0]...) and prints its value
#                                  as JSON
#   wait_page WHAT BODY [ARG...]   waits until BODY returns true; a returned
#                                  { fail: TEXT } fails at once
#   wait_focus SELECTOR [TEXT]     waits until the focused element matches the
#                                  CSS SELECTOR (and its text is TEXT)
#   press KEY...                   presses the keys (xdotool names) once the
#                                  page has drawn its last change, and waits
#                                  until the page has taken them (a key that
#                                  loads another page goes by xdotool, followed
#                                  by wait_page for the new page)
#   tab_to SELECTOR [TEXT] [KEY]   presses Tab (or KEY) one at a time until the
#                                  focus is there
#   type_into SELECTOR TEXT [SHOWN] once SELECTOR has the focus, types TEXT and
#                                  waits until it holds SHOWN (TEXT if not given),
#                                  the focus still on it
#   pick SEARCH OPTION             in an open picker: types SEARCH into its search
#                                  box and, once the highlighted entry names
#                                  OPTION, takes it with Enter
# Probe bodies may use describe(el) (a short name for an element), norm(text),
# frames(n) (waits n drawn frames), keysSeen() (the keys released in the page)
# and settle(n) (waits until more than n keys were taken and the page has drawn).

# Runs the calling test again inside an Xvfb display of its own. Inside, it
# returns with "--inside" still first among the arguments: the caller shifts it.
run_in_xvfb() {
  if [ "${1:-}" != "--inside" ]; then
    exec xvfb-run -a -s "-screen 0 1600x900x24" bash "$0" --inside "$@"
  fi
}

# Ends a test that runs the window under de_DE.UTF-8 as skipped (77) where the
# locale is not installed; checked once, before the test re-runs inside Xvfb.
skip_without_de_locale() {
  if [ "${1:-}" != "--inside" ] && ! locale -a 2>/dev/null | grep -qix 'de_DE.utf-\?8'; then
    echo "SKIP: the de_DE.UTF-8 locale is not installed (scripts/setup.sh generates it)"
    exit 77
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
# its output $OUT and $ERR: $WORK/out and err, or $WORK/$2.out and .err. Its
# standard input is a pipe the probes below are written to ($PROBES); their
# answers are read from $OUT ($ANSWERS).
start_window() {
  OUT="$WORK/${2:+$2.}out" ERR="$WORK/${2:+$2.}err"
  local pipe="$WORK/${2:+$2.}probes"
  if [ -n "${PROBES:-}" ]; then exec {PROBES}>&- {ANSWERS}<&-; fi
  rm -f "$pipe"
  mkfifo "$pipe"
  # Held open for reading and writing, so neither end waits for the other.
  exec {PROBES}<>"$pipe"
  : >"$OUT"
  exec {ANSWERS}<"$OUT"
  # A pipe nobody writes to: reading it with a time limit pauses without a process.
  if [ -z "${QUIET:-}" ]; then
    [ -p "$WORK/quiet" ] || mkfifo "$WORK/quiet"
    exec {QUIET}<>"$WORK/quiet"
  fi
  ORVANTA_TEST_SCRIPT="$1" "$ORVANTA" <&"$PROBES" >"$OUT" 2>"$ERR" &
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

# ---- probes: asking the page before the next key ----

# Loaded before every probe's body (declarations only).
PROBE_LIB=$(cat <<'JS'
const norm = (s) => String(s ?? '').replace(/\s+/g, ' ').trim();
const describe = (el) => {
  if (!el || el === document.body) return 'nothing';
  const label = el.getAttribute('aria-label');
  return el.tagName.toLowerCase() + (label ? `[aria-label="${label}"]` : '') + (el.name ? `[name="${el.name}"]` : '')
    + (el.id ? `#${el.id}` : '') + (el.value !== undefined ? ` holding "${el.value}"` : ` "${norm(el.textContent).slice(0, 40)}"`);
};
const frames = (n) => new Promise((done) => {
  const step = (left) => (left === 0 ? done() : requestAnimationFrame(() => step(left - 1)));
  step(n);
});
// Keys released in this page since its first probe: a key pressed after a probe has been taken once this grows.
const keysSeen = () => {
  if (!window.__orvantaTestKeys) {
    const keys = { up: 0 };
    window.addEventListener('keyup', () => { keys.up += 1; }, true);
    Object.defineProperty(window, '__orvantaTestKeys', { value: keys });
  }
  return window.__orvantaTestKeys.up;
};
// Waits (20 s at most) until more than `after` keys have been taken, then for the page to draw.
const settle = async (after) => {
  for (const end = Date.now() + 20000; keysSeen() <= after && Date.now() < end; ) await new Promise((r) => setTimeout(r, 20));
  await frames(2);
  return keysSeen();
};
JS
)

# page_eval BODY [ARG...]: runs BODY in the page now shown and prints its value as JSON.
# Returns 1, printing why in brackets, when the script failed or no answer came (the page was replaced).
page_eval() {
  local body=$1 id="$BASHPID-${EPOCHREALTIME/./}" line= part= arg quoted=()
  shift
  for arg in "$@"; do quoted+=("'$(printf '%s' "$arg" | base64 -w0)'"); done
  printf '%s %s\n' "$id" "$(printf '%s\n%s\n%s' \
    "const args = [$(IFS=,; echo "${quoted[*]}")].map((a) => new TextDecoder().decode(Uint8Array.from(atob(a), (c) => c.charCodeAt(0))));" \
    "$PROBE_LIB" "$body" | base64 -w0)" >&"$PROBES"
  local end=$((SECONDS + 30))
  while :; do
    if IFS= read -r -u "$ANSWERS" part; then
      line+=$part
      case $line in
        "ORVANTA_TEST_ANSWER $id "*) printf '%s\n' "${line#"ORVANTA_TEST_ANSWER $id "}"; return 0 ;;
        "ORVANTA_TEST_FAILED $id "*) echo "(${line#"ORVANTA_TEST_FAILED $id "})"; return 1 ;;
      esac
      line=
    else
      line+=$part  # the start of a line still being written
      [ "$SECONDS" -lt "$end" ] || { echo "(no answer)"; return 1; }
      kill -0 "$pid" 2>/dev/null || { cat "$ERR" >&2; fail "the program ended early"; }
      read -r -t 0.02 -u "$QUIET" _ || true
    fi
  done
}

# wait_page WHAT BODY [ARG...]: waits (up to 120 s) until BODY returns true, asking again in the
# page as it changes. Anything else it returns is what it saw, told if the wait fails; { fail: TEXT }
# fails at once.
wait_page() {
  local what=$1 body=$2 answer= seen=
  shift 2
  local end=$((SECONDS + 120))
  while [ "$SECONDS" -lt "$end" ]; do
    kill -0 "$pid" 2>/dev/null || { cat "$ERR" >&2; fail "$what: the program ended early"; }
    answer=$(page_eval "const check = async () => {
$body
};
for (const end = Date.now() + 20000; ; ) {
  const seen = await check();
  if (seen === true || seen?.fail || Date.now() > end) return seen;
  await new Promise((r) => setTimeout(r, 20));
}" "$@") || true
    [ "$answer" = true ] && return 0
    [[ $answer == '{"fail":'* ]] && fail "$what: $answer"
    seen=$answer
    read -r -t 0.05 -u "$QUIET" _ || true
  done
  fail "$what: not reached (the page showed $seen)"
}

wait_focus() {
  wait_page "the focus on $1${2:+ \"$2\"}" '
const el = document.activeElement;
return (!!el && el.matches(args[0]) && (args.length < 2 || norm(el.textContent) === args[1])) || `the focus on ${describe(el)}`;' "$@"
}

press() {
  local keys
  keys=$(page_eval 'return await settle(-1);') || fail "pressing $*: $keys"
  xdotool key "$@"
  wait_page "the page taking $*" 'return keysSeen() > Number(args[0]) || `${keysSeen()} keys taken`' "$keys"
}

tab_to() {
  local selector=$1 text=${2:-} key=${3:-Tab} at where keys=-1 before rest
  for _ in $(seq 1 80); do
    before=$keys
    at=$(page_eval '
await settle(Number(args[2]));
const el = document.activeElement;
const here = !!el && el.matches(args[0]) && (!args[1] || norm(el.textContent) === args[1]);
return `${here ? "here" : "away"} ${keysSeen()} ${describe(el)}`;' "$selector" "$text" "$keys") || fail "tab to $selector: $at"
    at=${at#\"} at=${at%\"}
    read -r where keys rest <<<"${at//\\\"/\"}"
    [ "$where" = here ] && return 0
    [ "$before" -lt 0 ] || [ "$keys" -gt "$before" ] || fail "the page never took $key (the focus on $rest)"
    xdotool key "$key"
  done
  fail "$key never brought the focus to $selector${text:+ \"$text\"} (the focus on $rest)"
}

type_into() {
  local selector=$1 text=$2 shown=${3:-$2}
  wait_focus "$selector"
  xdotool type --delay 40 "$text"
  wait_page "typing \"$text\" into $selector" '
const el = document.activeElement;
if (!el || !el.matches(args[0])) return { fail: `the focus left ${args[0]} for ${describe(el)}` };
return el.value === args[1] || describe(el);' "$selector" "$shown"
}

pick() {
  local search=$1 option=$2
  type_into '[role="combobox"] ~ div input' "$search"
  wait_page "\"$option\" highlighted" '
const el = document.querySelector(`[role="listbox"] [role="option"][aria-selected="true"]`);
return (!!el && norm(el.textContent).includes(args[0])) || `the highlighted entry is ${el ? norm(el.textContent) : "none"}`;' "$option"
  press Return
}
