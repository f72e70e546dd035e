#!/usr/bin/env bash
# The print of a long list in the desktop window, as a clerk makes it: the window (build/orvanta)
# under Xvfb on a generated file at a distributor's size, its page in English or Urdu, the list's
# print button ("Print Statement" by default), then GTK's print dialog, "Print to File". From the
# dialog's Print it measures when the file is complete and when the page answers again, the web
# process's growth (its resident memory sampled every 0.5 s from the click on the print button) and
# the pages written, so the rows a printed page holds in that language: the figures of
# ui/src/components/listPrint.ts.
#
#   bash tools/page-bench/print-window.sh [en|ur] [ROWS] [PARTY]
#
# PARTY: default "Bismillah Chemist Thokar", the longest statement of the generated file (8,805
# rows). ROWS: the statement is made that long, its oldest rows moved to another name, or the newest
# rows of the other parties put under it (default: the party's own rows).
# ORVANTA_PRINT_LIST=cashbook prints the day book instead, =expiry the expiry audit (rows of one
# line); ROWS is then needed (the file's lists are longer than one print), the newest day book rows
# or the first expiring batches. The file is generated once (scale 1, seed 1, fixed end date) into
# $ORVANTA_BENCH_DATA (default /tmp/orvanta-print-window) and copied for each run; the printed file
# and the memory samples stay in its run/ folder. ORVANTA_PRINT_FIRST=en (or ur) makes a print on
# that language's page first, in the same window, as a clerk printing twice would.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=$(cd "${BUILD_DIR:-$ROOT/build}" && pwd)
. "$ROOT/tests/main/window_test_support.sh"
run_in_xvfb "$@"
shift

LANGUAGE=${1:-en}
ROWS=${2:-}
PARTY=${3:-Bismillah Chemist Thokar}
for code in "$LANGUAGE" ${ORVANTA_PRINT_FIRST:+"$ORVANTA_PRINT_FIRST"}; do
  case $code in en | ur) ;; *) fail "the page language is en or ur, not $code" ;; esac
done
[[ -z $ROWS || $ROWS =~ ^[1-9][0-9]*$ ]] || fail "ROWS is a count of rows, not $ROWS"
[[ $PARTY != *"'"* ]] || fail "a party name without an apostrophe, please"
LIST=${ORVANTA_PRINT_LIST:-ledger}
case $LIST in
  ledger) TABLE=ledger-table BUTTON='Print Statement' ;;
  cashbook) TABLE=cashbook-table BUTTON='Print Day Book' ;;
  expiry) TABLE=expiry-table BUTTON='Print Audit' ;;
  *) fail "ORVANTA_PRINT_LIST is ledger, cashbook or expiry, not $LIST" ;;
esac
[ "$LIST" = ledger ] || [ -n "$ROWS" ] || fail "the $LIST list needs ROWS"

DATA=${ORVANTA_BENCH_DATA:-/tmp/orvanta-print-window}
BASE=$DATA/base/Orvanta/orvanta.db
if [ ! -f "$BASE" ]; then
  mkdir -p "$(dirname "$BASE")"
  "$BUILD/orvanta-gendb" --out "$BASE" --scale 1 --seed 1 --end 2026-12-01
fi

# A fresh copy of the file, and a fresh web view profile, for every run.
WORK=$DATA/run
rm -rf "$WORK"
mkdir -p "$WORK/data/Orvanta" "$WORK/print"
cp "$BASE" "$WORK/data/Orvanta/orvanta.db"
export LOCALAPPDATA=$WORK/data
pid= sampler=
watcher=
# Ends what this run started: the window, the memory sampler and the file watcher.
end_run() {
  local p
  for p in "$watcher" "$sampler" "$pid"; do [ -z "$p" ] || kill "$p" 2>/dev/null || true; done
}
trap end_run EXIT

FILE=$LOCALAPPDATA/Orvanta/orvanta.db
if [ "$LIST" = cashbook ]; then
  # The newest cash memos and vouchers; the older ones leave the day book (memos as credit sales).
  "$BUILD/tests/e2e/orvanta-e2e-sql" "$FILE" "
    CREATE TEMP TABLE book_rows AS
      SELECT 'i' AS src, id, created_at FROM invoices WHERE payment_method = 'CASH' AND COALESCE(is_dummy, 0) = 0
      UNION ALL SELECT 'v', id, created_at FROM vouchers;
    CREATE TEMP TABLE kept AS SELECT src, id FROM book_rows ORDER BY created_at DESC, id DESC LIMIT $ROWS;
    UPDATE invoices SET payment_method = 'CREDIT'
      WHERE payment_method = 'CASH' AND id NOT IN (SELECT id FROM kept WHERE src = 'i');
    DELETE FROM vouchers WHERE id NOT IN (SELECT id FROM kept WHERE src = 'v');"
elif [ "$LIST" = expiry ]; then
  # The first expiring batches in stock; the others are sold out.
  "$BUILD/tests/e2e/orvanta-e2e-sql" "$FILE" "
    UPDATE batches SET quantity = 0 WHERE quantity > 0 AND id NOT IN
      (SELECT id FROM batches WHERE quantity > 0 ORDER BY expiry_date, id LIMIT $ROWS);"
elif [ -n "$ROWS" ]; then
  # The party's newest rows first, then the other parties' newest; the first ROWS are the statement.
  "$BUILD/tests/e2e/orvanta-e2e-sql" "$FILE" "
    CREATE TEMP TABLE ledger_rows AS
      SELECT 'i' AS src, id, created_at, customer_name = '$PARTY' COLLATE NOCASE AS own
        FROM invoices WHERE COALESCE(is_dummy, 0) = 0 AND COALESCE(customer_name, '') <> ''
      UNION ALL
      SELECT 'v', id, created_at, party_name = '$PARTY' COLLATE NOCASE FROM vouchers WHERE COALESCE(party_name, '') <> '';
    CREATE TEMP TABLE kept AS SELECT src, id FROM ledger_rows ORDER BY own DESC, created_at DESC, id DESC LIMIT $ROWS;
    UPDATE invoices SET customer_name = '$PARTY (older)'
      WHERE customer_name = '$PARTY' COLLATE NOCASE AND id NOT IN (SELECT id FROM kept WHERE src = 'i');
    UPDATE vouchers SET party_name = '$PARTY (older)'
      WHERE party_name = '$PARTY' COLLATE NOCASE AND id NOT IN (SELECT id FROM kept WHERE src = 'v');
    UPDATE invoices SET customer_name = '$PARTY' WHERE id IN (SELECT id FROM kept WHERE src = 'i');
    UPDATE vouchers SET party_name = '$PARTY' WHERE id IN (SELECT id FROM kept WHERE src = 'v');"
fi

# Set up, so the first-run wizard stays closed.
"$BUILD/orvanta-invoke" save_system_settings '{"settings":{"first_run_completed":"true","onboarding_completed":"true"}}' >/dev/null

# The window starts in its print/ folder: "Print to File" writes output.pdf there.
ORVANTA=$BUILD/orvanta
cd "$WORK/print"
echo "return location.pathname;" >"$WORK/start.js"
start_window "$WORK/start.js"
wait_for_window
result_of >/dev/null

# The web processes of this window: its descendants named WebKitWebProcess (ps cuts names at 15).
web_pids() {
  ps -e -o pid=,ppid=,comm= | awk -v root="$pid" '
    { parent[$1] = $2; name[$1] = $3 }
    END { for (p in name) if (name[p] ~ /^WebKitWebProces/) { q = p; while (q > 1 && q != root) q = parent[q]; if (q == root) print p } }'
}
rss_mb() {
  local total=0 p kb
  for p in $(web_pids); do
    kb=$(awk '/^VmRSS:/ { print $2 }' "/proc/$p/status" 2>/dev/null) || kb=0
    total=$((total + ${kb:-0}))
  done
  echo $((total / 1024))
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }
PDF=$WORK/print/output.pdf
# print_list LANGUAGE [EARLIER]: the list printed on the LANGUAGE page and measured; EARLIER names
# the page language of a print made before it in the same window.
print_list() {
  # The page language as the header's menu leaves it, then the list (a statement: the party's).
  page_eval 'localStorage.setItem("orvanta_language", args[0]);
  location.assign(`/reports/?tab=${args[1]}${args[1] === "ledger" ? `&party=${encodeURIComponent(args[2])}` : ""}`);
  return true;' "$1" "$LIST" "$PARTY" >/dev/null
  wait_page "the $LIST list read whole" '
  if (!location.pathname.startsWith("/reports")) return location.pathname;
  const table = document.querySelector(`[data-testid="${args[2]}"]`);
  const button = [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === args[3]);
  const rows = Number(table?.getAttribute("data-rows") ?? 0);
  const want = args[1] ? Number(args[1]) : rows;
  return (document.documentElement.lang === args[0] && !!button && !button.disabled && rows > 0 && rows === want)
    || `${document.documentElement.lang} page, ${rows} rows`;' "$1" "$ROWS" "$TABLE" "$BUTTON"
  SHOWN=$(page_eval 'return Number(document.querySelector(`[data-testid="${args[0]}"]`).getAttribute("data-rows"));' "$TABLE")

  SAMPLES=$WORK/memory-$1.txt
  ( while :; do echo "$(now_ms) $(rss_mb)"; sleep 0.5; done ) >"$SAMPLES" &
  sampler=$!
  until [ -s "$SAMPLES" ]; do sleep 0.1; done
  BEFORE=$(head -1 "$SAMPLES" | cut -d' ' -f2)
  LOAD=$(cut -d' ' -f1 /proc/loadavg)

  # The button as the clerk's click reaches it; the page prepares the print body, then the engine's
  # print opens GTK's dialog.
  CLICKED=$(now_ms)
  # (clicked once this probe has answered: the engine's print holds the page until it returns)
  page_eval 'const button = [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === args[0]);
  setTimeout(() => button.click(), 50);
  return true;' "$BUTTON" >/dev/null
  dialog=
  for _ in $(seq 1 600); do
    dialog=$(xdotool search --name '^Print$' 2>/dev/null | head -1) && [ -n "$dialog" ] && break
    kill -0 "$pid" 2>/dev/null || fail "the program ended before the print dialog"
    sleep 0.1
  done
  [ -n "$dialog" ] || fail "no print dialog within 60 s"
  DIALOG=$(now_ms)
  # GTK's dialog: its one printer, "Print to File" (to output.pdf in the folder the window started
  # in), then its Print button at the foot's right. The pauses let the dialog draw each change.
  xdotool mousemove --window "$dialog" 83 86 click 1
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$dialog")"
  xdotool mousemove --window "$dialog" $((WIDTH - 56)) $((HEIGHT - 30)) click 1
  PRINTED=$(now_ms)

  # The file is complete once its end is written; the page answers once the engine's print returned.
  rm -f "$WORK/file-done"
  (
    until [ -f "$PDF" ] && tail -c 16 "$PDF" | grep -q '%%EOF'; do sleep 0.1; done
    now_ms >"$WORK/file-done"
  ) &
  watcher=$!
  ANSWERED=
  for _ in $(seq 1 10); do
    if ANSWER=$(page_eval 'return document.querySelector("[data-print-rows]") ? "its print body still there" : "its print body gone";'); then
      ANSWERED=$(now_ms)
      break
    fi
  done
  [ -n "$ANSWERED" ] || fail "the page did not answer within 300 s of Print"
  for _ in $(seq 1 3000); do kill -0 "$watcher" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$watcher" 2>/dev/null && { kill "$watcher"; fail "no complete file within 300 s of the page answering"; }
  FILE_DONE=$(cat "$WORK/file-done")
  # The memory a little past the answer (the print body going), then the sampling stops.
  sleep 2
  kill "$sampler" 2>/dev/null || true
  wait "$sampler" 2>/dev/null || true
  sampler=
  PEAK=$(awk -v from="$CLICKED" '$1 >= from { if ($2 > m) m = $2 } END { print m + 0 }' "$SAMPLES")
  # The page tree's root counts every page.
  PAGES=$(grep -a -o '/Count [0-9]*' "$PDF" | awk '$2 > n { n = $2 } END { print n + 0 }')
  secs() { awk -v ms="$1" 'BEGIN { printf "%.1f", ms / 1000 }'; }
  WHAT="statement of \"$PARTY\""
  [ "$LIST" = ledger ] || WHAT="$LIST list"
  echo "page $1${2:+ (after a print on the $2 page)}, $WHAT: $SHOWN rows, $PAGES pages ($(awk -v r="$SHOWN" -v p="$PAGES" 'BEGIN { printf "%.2f", r / p }') rows a page)"
  echo "  web process $BEFORE MB before the click, peak $PEAK MB: grew by $((PEAK - BEFORE)) MB"
  echo "  $BUTTON to the dialog $(secs $((DIALOG - CLICKED))) s; from the dialog's Print: file complete $(secs $((FILE_DONE - PRINTED))) s, page answering, $ANSWER, $(secs $((ANSWERED - PRINTED))) s"
  echo "  load average $LOAD at the click, $(cut -d' ' -f1 /proc/loadavg) at the end"
  # Moved aside: the next print writes output.pdf again without asking to replace it.
  mv "$PDF" "$WORK/print/$1.pdf"
}

[ -z "${ORVANTA_PRINT_FIRST:-}" ] || print_list "$ORVANTA_PRINT_FIRST"
print_list "$LANGUAGE" ${ORVANTA_PRINT_FIRST:+"$ORVANTA_PRINT_FIRST"}
echo "goal: the web process growing by less than 1500 MB, the page answering within 30 s of the dialog's Print"
