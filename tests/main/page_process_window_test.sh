#!/usr/bin/env bash
# The real window outlives its page process. Under Xvfb the only GL is Mesa's
# software rasterizer, so the page process draws without it: none of its
# threads is a GL one (llvmpipe, Skia's GPU painting, the threaded compositor),
# the threads seen crashing there. Ended by its id, the page process is
# replaced: the page the window showed (its address with the tab) comes back
# as a new document, with a note in words that it stopped and that what it
# held unsaved is lost; the note closes. Ended again and again within a
# minute, the page is not opened again: the window says so, in the page's
# language, with a link that opens it again (drawn once more where its own
# process ends).
#
#   page_process_window_test.sh ORVANTA ORVANTA_INVOKE X_CLOSE_WINDOW ARTIFACT_DIR
set -euo pipefail
. "$(dirname "$0")/window_test_support.sh"
begin_window_test "$@"

fail() {
  echo "FAIL: $*" >&2
  import -window root "$ARTIFACTS/page-process-failed.png" 2>/dev/null || true
  [ -f "${ERR:-}" ] && tail -20 "$ERR" >&2
  exit 1
}

store_company_profile

# The start page moves on to the customers list; every page says where it is.
cat >"$WORK/steps.js" <<'JS'
if (location.pathname === '/' || location.pathname === '/index.html') location.assign('/coding/?tab=customers');
return { page: location.href };
JS
start_window "$WORK/steps.js"
wait_for_window

PAGE='orvanta://localhost/coding/?tab=customers'
NOTE='document.getElementById("orvanta-page-note")'

# The page process: the live WebKitWebProcess among the program's descendants (there is one, with one
# view; an ended one not yet reaped is left out).
page_process() {
  local parents=("$pid") next p c
  while [ ${#parents[@]} -gt 0 ]; do
    next=()
    for p in "${parents[@]}"; do
      for c in $(pgrep -P "$p"); do
        [ "$(cat "/proc/$c/comm" 2>/dev/null)" = WebKitWebProces ] &&
          [ "$(awk '{print $3}' "/proc/$c/stat" 2>/dev/null)" != Z ] && { echo "$c"; return 0; }
        next+=("$c")
      done
    done
    parents=("${next[@]}")
  done
  return 1
}

# wait_list: waits for the customers list drawn at $PAGE (in a document without the old page's mark).
wait_list() {
  wait_page "$1" '
if (location.href !== args[0]) return `the window at ${location.href}`;
if (window.__orvantaOldPage) return "the old document";
if (!document.querySelector("[data-testid=customers-table]")) return "no customers list";
await frames(2);
return true;' "$PAGE"
}

wait_list "the customers list"
# The page process draws without GL: none of its threads is a GL one.
old=$(page_process) || fail "no page process"
gl=$(cat /proc/"$old"/task/*/comm 2>/dev/null | grep -E '^(llvmpipe|SkiaGPUWorker|.*Compositor)' | sort | uniq -c | tr '\n' ' ' || true)
[ -z "$gl" ] || fail "the page process draws through GL: $gl"

# What the page holds: a mark on its document.
page_eval 'window.__orvantaOldPage = true; return true;' >/dev/null || fail "the page could not be marked"

# end_page_process: ends the page process by its id; prints the id.
end_page_process() {
  local id
  id=$(page_process) || fail "no page process to end"
  kill -KILL "$id"
  echo "$id"
}

ended=$(end_page_process)
wait_list "the customers list back after its process ended"
wait_page "the note that the page was opened again" "
const note = $NOTE;
if (!note) return 'no note';
const text = norm(note.innerText);
if (!text.startsWith('PAGE OPENED AGAIN')) return text;
if (!text.includes('The page stopped unexpectedly and has been opened again. Anything on it that was not yet saved is lost; please enter it again.')) return text;
if (note.getAttribute('role') !== 'alert') return 'not an alert';
// on view, above the page
const box = note.getBoundingClientRect();
const top = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
return (box.bottom <= innerHeight && box.right <= innerWidth && note.contains(top)) || 'the note is not on view';"
import -window root "$ARTIFACTS/page-process-reopened.png"
[ "$(page_process)" != "$ended" ] || fail "the ended page process still shows the page"

page_eval "$NOTE.querySelector('button[aria-label=\"Close notification\"]').click(); return true;" >/dev/null ||
  fail "the note has no close button"
wait_page "the note closed" "return !$NOTE || 'the note still shows';"

# The clerk reads Urdu; the page ends twice more (three times within a minute, unless the machine took
# longer than that since the first end: then once more).
page_eval 'localStorage.setItem("orvanta_language", "ur"); return true;' >/dev/null || fail "the language could not be set"
stopped=
for _ in 1 2 3; do
  page_eval 'window.__orvantaOldPage = true; return true;' >/dev/null || fail "the page could not be marked"
  end_page_process >/dev/null
  wait_page "a page after its process ended" "
if (window.__orvantaOldPage) return 'the old document';
const note = $NOTE;
if (!note) return \`no note at \${location.href}\`;
return true;"
  where=$(page_eval 'return location.href;')
  [ "$where" = '"orvanta://localhost/page-stopped"' ] && { stopped=1; break; }
  [ "$where" = "\"$PAGE\"" ] || fail "after its process ended the window shows $where"
done
[ -n "$stopped" ] || fail "a page ending again and again is opened again every time"

wait_page "the note that the page was not opened again" "
const note = $NOTE;
if (document.querySelector('[data-testid=customers-table]')) return 'the list is shown';
const text = norm(note.innerText);
const want = ['صفحہ بند ہو گیا', 'صفحہ ایک منٹ میں کئی بار اچانک بند ہوا، اس لیے اسے دوبارہ نہیں کھولا گیا۔', 'محفوظ نہیں ہوا تھا وہ ضائع ہو گیا ہے۔', 'صفحہ دوبارہ کھولیں'];
if (!want.every((w) => text.includes(w)) || note.dir !== 'rtl') return text;
const link = note.querySelector('a');
return (link.href === args[0] && norm(link.textContent) === 'صفحہ دوبارہ کھولیں') || \`the link opens \${link.href}\`;" "$PAGE"
import -window root "$ARTIFACTS/page-process-stopped.png"

# The note's own process ends: the note is drawn again in a new one, its link still there.
page_eval 'window.__orvantaOldPage = true; return true;' >/dev/null || fail "the note could not be marked"
end_page_process >/dev/null
wait_page "the note drawn again after its own process ended" "
if (window.__orvantaOldPage) return 'the old document';
if (location.href !== 'orvanta://localhost/page-stopped') return \`the window at \${location.href}\`;
const link = $NOTE?.querySelector('a');
return (link && link.href === args[0]) || 'no note with its link';" "$PAGE"

# The link opens the page again, without a note.
page_eval "$NOTE.querySelector('a').click(); return true;" >/dev/null || fail "the note has no link"
wait_list "the customers list opened from the note"
[ "$(page_eval "return !$NOTE;")" = true ] || fail "the page opened from the note shows a note"

close_window "$win"
echo "page process window: ok (pictures in $ARTIFACTS)"
