// Loaded before a window test's page script (function declarations only): how a label's runs are
// drawn, read from the character boxes the engine lays out.
const norm = (s) => s.replace(/\s+/g, ' ').trim();

// The innermost shown element whose whole text is `text`.
function holder(text) {
  return [...document.querySelectorAll('body *')].reverse().find((e) => norm(e.textContent) === text && e.getClientRects().length > 0) || null;
}

// A label's pieces in reading order (an English run, an Urdu run, each bracket or sign) and where each
// is drawn. In a line read left to right each piece stands right of the one before; in one read right
// to left, left of it. The label's direction is that of the innermost element holding all of it (an
// English label isolated left to right inside an Urdu page reads as in English).
function runsOf(text) {
  const el = holder(text);
  if (!el) return { text, found: false };
  const chars = [];
  const walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
  while (walker.nextNode()) {
    const n = walker.currentNode;
    for (let i = 0; i < n.data.length; i++) chars.push({ n, i, c: n.data[i] });
  }
  const kindOf = (c) => (/[A-Za-z0-9]/.test(c) ? 'en' : /[\u0600-\u06FF]/.test(c) ? 'ur' : /\s/.test(c) ? 'space' : 'sign');
  const pieces = [];
  chars.forEach((c, k) => {
    let kind = kindOf(c.c);
    const prev = pieces[pieces.length - 1];
    // A blank or a slash between two words of one language belongs to their run.
    if (kind === 'space' || c.c === '/') {
      const next = chars.slice(k + 1).find((x) => kindOf(x.c) !== 'space');
      if (prev && next && prev.kind !== 'sign' && kindOf(next.c) === prev.kind) kind = prev.kind;
      else if (kind === 'space') return;
    }
    if (prev && prev.kind === kind && kind !== 'sign') prev.chars.push(c);
    else pieces.push({ kind, chars: [c] });
  });
  const boxes = pieces.map((p) => {
    const rects = p.chars
      .map(({ n, i }) => {
        const r = document.createRange();
        r.setStart(n, i);
        r.setEnd(n, i + 1);
        return r.getBoundingClientRect();
      })
      .filter((b) => b.width > 0);
    return {
      text: p.chars.map((x) => x.c).join(''),
      left: Math.min(...rects.map((b) => b.left)),
      right: Math.max(...rects.map((b) => b.right)),
      top: Math.min(...rects.map((b) => b.top)),
    };
  });
  // Read by the middle of each piece: the tall Nastaliq letters reach over their neighbours' edges.
  const rtl = getComputedStyle(el).direction === 'rtl';
  const mid = (b) => (b.left + b.right) / 2;
  const inOrder = boxes.every((b, i) => i === 0 || (rtl ? mid(b) < mid(boxes[i - 1]) : mid(b) > mid(boxes[i - 1])));
  const oneLine = boxes.every((b) => Math.abs(b.top - boxes[0].top) < 6);
  const drawn = [...boxes].sort((a, b) => a.left - b.left).map((b) => b.text).join(' ');
  return { text, found: true, rtl, inOrder, oneLine, drawn };
}
