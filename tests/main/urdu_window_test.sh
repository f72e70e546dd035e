#!/usr/bin/env bash
# The real window in Urdu under Xvfb: a bundled Urdu web font is the one drawing,
# no Urdu text on the frame or on /inventory is cut by a box that hides its
# overflow (the tall letter stacks above and below the line included), no
# Urdu word is drawn as a smear (glyphs off the places the engine measured for
# them), and the notice of the switch to Urdu, an English sentence ending in
# the Urdu name, is drawn left to right. The frame and /inventory are
# photographed.
#
#   urdu_window_test.sh ORVANTA ORVANTA_INVOKE X_CLOSE_WINDOW ARTIFACT_DIR
set -euo pipefail
. "$(dirname "$0")/window_test_support.sh"

begin_window_test "$@"
store_company_profile

# Runs on every page the window loads. The start page switches to Urdu from
# the header's language menu, reads the notice that announces it and loads
# again; the frame is measured, and once the test has added a product (after
# its picture) the script moves on to /inventory and measures that.
{ cat "$(dirname "$0")/reading_order.js"; cat <<'JS'
const round = Number(new URLSearchParams(location.search).get('round') || 0);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const until = async (ok) => {
  for (const end = Date.now() + 20000; !ok() && Date.now() < end; ) await sleep(100);
  return ok();
};
if (round === 0) {
  const NOTICE = 'Language switched to: اردو';
  const trigger = () => document.querySelector('button[title^="Switch Language"]');
  const urdu = () => [...document.querySelectorAll('[role=menuitemradio]')].find((o) => o.textContent.includes('اردو'));
  await until(trigger);
  trigger().click();
  await until(urdu);
  // The notice is read as soon as it is drawn on the right-to-left page, long before it times out.
  const notice = new Promise((resolve) => {
    const seen = new MutationObserver(() => {
      if (document.documentElement.dir !== 'rtl' || !holder(NOTICE)) return;
      seen.disconnect();
      resolve(runsOf(NOTICE));
    });
    seen.observe(document.documentElement, { attributes: true, childList: true, subtree: true, characterData: true });
  });
  urdu().click();
  const result = { round, notice: await Promise.race([notice, until(() => false).then(() => ({ text: NOTICE, found: false }))]) };
  setTimeout(() => location.assign('/index.html?round=1'));
  return result;
}
const URDU = /[\u0600-\u06FF]/;
const visibleText = (text) =>
  [...document.querySelectorAll('body *')].some((e) => e.childElementCount === 0 && e.textContent.trim() === text && e.getClientRects().length > 0);

// The drawn letters of a text node: its line's baseline (from a zero-size
// marker set on it for the moment) and the ink above and below that baseline as
// the engine's own text measuring gives it for the node's font. The box the
// layout gives a text (its range) is the primary face's height, not the ink of
// the tall Nastaliq letters drawn from the Urdu face.
const pen = document.createElement('canvas').getContext('2d');
function inkBoxes(node) {
  const cs = getComputedStyle(node.parentElement);
  pen.font = `${cs.fontStyle} ${cs.fontWeight} ${cs.fontSize} ${cs.fontFamily}`;
  pen.direction = 'rtl';
  const ink = pen.measureText(node.data.trim());
  const wrap = document.createElement('span');
  const marker = document.createElement('span');
  marker.style.cssText = 'display:inline-block;width:0;height:0;vertical-align:baseline';
  node.parentNode.insertBefore(wrap, node);
  wrap.append(marker, node);
  const baseline = marker.getBoundingClientRect().bottom;
  const range = document.createRange();
  range.selectNodeContents(node);
  const rects = [...range.getClientRects()].filter((r) => r.width > 0 && r.height > 0);
  wrap.replaceWith(node);
  // A text on several lines: its first line against the baseline found, the others by their own box.
  return rects.map((r, i) =>
    i === 0
      ? { left: r.left, right: r.right, top: Math.min(r.top, baseline - ink.actualBoundingBoxAscent), bottom: Math.max(r.bottom, baseline + ink.actualBoundingBoxDescent) }
      : { left: r.left, right: r.right, top: r.top, bottom: r.bottom },
  );
}

// Every Urdu text in view whose letters reach past an ancestor that clips its
// overflow (hidden, clip or a scrolling box). A text wholly outside such a box
// is hidden on purpose; one cut by its edge has lost letters.
function cutTexts() {
  const cut = [];
  const nodes = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  while (walker.nextNode()) if (URDU.test(walker.currentNode.data)) nodes.push(walker.currentNode);
  for (const node of nodes) {
    for (const r of inkBoxes(node)) {
      if (r.right <= 0 || r.left >= innerWidth || r.bottom <= 0 || r.top >= innerHeight) continue;
      for (let a = node.parentElement; a && a !== document.body; a = a.parentElement) {
        const cs = getComputedStyle(a);
        if (cs.overflowX === 'visible' && cs.overflowY === 'visible') continue;
        const b = a.getBoundingClientRect();
        const box = {
          left: b.left + a.clientLeft,
          top: b.top + a.clientTop,
          right: b.left + a.clientLeft + a.clientWidth,
          bottom: b.top + a.clientTop + a.clientHeight,
        };
        const outside = r.right <= box.left || r.left >= box.right || r.bottom <= box.top || r.top >= box.bottom;
        const over = Math.max(box.left - r.left, r.right - box.right, box.top - r.top, r.bottom - box.bottom);
        if (!outside && over > 1) {
          cut.push({ text: node.data.trim(), by: `${a.tagName.toLowerCase()}.${String(a.className).split(' ')[0]}`, over: Math.round(over) });
          break;
        }
      }
    }
  }
  return cut;
}

// Every Urdu word in view drawn once more, on a canvas, in its element's font: the rows the engine
// inks against the ink box it measures for the same word. They agree within a pixel where the glyphs
// are placed as shaped; an engine that drops the vertical offsets of stacked letters (Nastaliq in
// WebKitGTK) inks a flat smear that misses the measured box by a good part of a letter's height.
function smearedWords() {
  const seen = new Set();
  const smeared = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  while (walker.nextNode()) {
    const node = walker.currentNode;
    if (!URDU.test(node.data) || !node.parentElement || node.parentElement.getClientRects().length === 0) continue;
    const cs = getComputedStyle(node.parentElement);
    const font = `${cs.fontStyle} ${cs.fontWeight} ${cs.fontSize} ${cs.fontFamily}`;
    for (const word of node.data.split(/\s+/).filter((w) => URDU.test(w))) {
      if (seen.has(word + font)) continue;
      seen.add(word + font);
      const canvas = document.createElement('canvas');
      const g = canvas.getContext('2d', { willReadFrequently: true });
      g.font = font;
      const m = g.measureText(word);
      const pad = Math.ceil(m.actualBoundingBoxAscent + m.actualBoundingBoxDescent) + 40;
      canvas.width = Math.ceil(m.width) + 2 * pad;
      canvas.height = 4 * pad;
      g.font = font;
      g.direction = 'rtl';
      g.textAlign = 'right';
      g.fillText(word, canvas.width - pad, 2 * pad);
      const ink = g.getImageData(0, 0, canvas.width, canvas.height).data;
      let top = -1, bottom = -1;
      for (let y = 0; y < canvas.height; y++)
        for (let x = 0; x < canvas.width; x++)
          if (ink[(y * canvas.width + x) * 4 + 3] > 0) { if (top < 0) top = y; bottom = y + 1; break; }
      if (top < 0) continue;
      const off = Math.max(Math.abs(2 * pad - top - m.actualBoundingBoxAscent), Math.abs(bottom - 2 * pad - m.actualBoundingBoxDescent));
      if (off > Math.max(2, 0.15 * parseFloat(cs.fontSize))) smeared.push({ word, font: `${cs.fontWeight} ${cs.fontSize}`, off: Math.round(off) });
    }
  }
  return smeared;
}

// The label's glyph box against the box of its own element.
function label(text) {
  const el = [...document.querySelectorAll('body *')].find((e) => e.childElementCount === 0 && e.textContent.trim() === text);
  if (!el) return null;
  const range = document.createRange();
  range.selectNodeContents(el);
  const g = range.getBoundingClientRect();
  return { width: Math.round(g.width), height: Math.round(g.height), font: getComputedStyle(el).fontFamily };
}

await until(() => document.documentElement.dir === 'rtl' && visibleText('اسٹاک و بیچز'));
await document.fonts.ready;
if (round === 2) await until(() => visibleText('بیچز'));
await sleep(1000);
const result = {
  round,
  dir: document.documentElement.dir,
  // The sidebar's Urdu is drawn by a bundled web face for Arabic script (else letters come from a system face).
  urduFaceLoaded: (await document.fonts.load(`16px ${getComputedStyle(document.body).fontFamily}`, 'اسٹاک')).some((f) => /U\+0*600-0*6FF/i.test(f.unicodeRange)),
  sidebar: label('اسٹاک و بیچز'),
  rowButton: round === 2 ? label('بیچز') : null,
  cut: cutTexts(),
  smeared: smearedWords(),
  urduFace: document.documentElement.getAttribute('data-urdu-face') || 'nastaliq',
};
if (round === 1) {
  (async () => {
    while ((await window.__ORVANTA__.invoke('get_items', {})).length === 0) await sleep(300);
    location.assign('/inventory/?round=2');
  })();
}
return result;
JS
} > "$WORK/steps.js"

# The page's own findings: right to left, the Urdu face loaded, nothing cut or smeared.
check() {
  local name=$1 r=$2
  echo "$name: $r"
  node -e '
const [name, text] = process.argv.slice(1);
const r = JSON.parse(text);
const problems = [];
if (r.dir !== "rtl") problems.push("the page is not right to left");
if (!r.urduFaceLoaded) problems.push(`the Urdu web font (${r.urduFace}) did not load`);
if (!r.sidebar) problems.push("no sidebar label اسٹاک و بیچز");
if (r.round === 2 && !r.rowButton) problems.push("no row button بیچز");
for (const c of r.cut) problems.push(`"${c.text}" cut by ${c.by} (${c.over} px)`);
for (const w of r.smeared) problems.push(`"${w.word}" (${w.font}) drawn ${w.off} px off its measured ink box`);
if (problems.length) { console.error(name + ":\n  " + problems.join("\n  ")); process.exit(1); }
' "$name" "$r"
}

start_window "$WORK/steps.js"

# The notice of the switch: found, on one line, read left to right as the English sentence it is.
notice=$(result_of 0)
echo "notice: $notice"
node -e '
const { notice: n } = JSON.parse(process.argv[1]);
const problem = !n.found ? `no notice "${n.text}"` : !n.oneLine ? `"${n.text}" wraps` : n.rtl || !n.inOrder ? `"${n.text}" is drawn as "${n.drawn}"` : null;
if (problem) { console.error("notice: " + problem); process.exit(1); }
' "$notice" || fail "the notice of the switch to Urdu reads out of order"

frame=$(result_of 1)
wait_for_window
import -window root "$ARTIFACTS/urdu-frame.png"
"$INVOKE" add_item '{"name":"Panadol 500mg","sku":"PAN-500","unit":"Box","basePrice":100}' >/dev/null || fail "add_item failed"
inventory=$(result_of 2)
import -window root "$ARTIFACTS/urdu-inventory.png"

status=0
check frame "$frame" || status=1
check inventory "$inventory" || status=1
[ "$status" -eq 0 ] || fail "Urdu text is cut or smeared in the window (pictures in $ARTIFACTS)"

close_window "$win"
echo "urdu window: ok (screenshots in $ARTIFACTS)"
