// What the browser tests check with: a command reply's value, a notification's text and where the
// characters of a text stand on the page.
import assert from 'node:assert/strict';

// The value of a reply from `app.invoke`; a failed reply fails the test with the command's text.
export const value = (r) => {
  assert.equal(r.ok, true, r.error);
  return r.value;
};

// The newest notification on `page` with this title; resolves with its whole text. The text is read
// in the same look that finds the card: a card found first and read afterwards may have closed by
// then on a busy machine.
export async function toast(page, title) {
  const found = await page.waitForFunction(
    (want) => {
      const fold = (s) => s.replace(/\s+/g, ' ').toLowerCase();
      const cards = [...document.querySelectorAll('[role="alert"]')].filter((e) =>
        fold(e.textContent).includes(fold(want)),
      );
      return cards.length > 0 ? cards[cards.length - 1].textContent : null;
    },
    title,
    { timeout: 30000 },
  );
  return found.jsonValue();
}

// The newest notification with this title shown on `page` so far, whether or not it is still on the
// screen; resolves with its whole text. For a notification shown while the test waited for something
// else: it goes after a few seconds, and on a busy machine the test may look only after that. Read from
// the record the harness keeps of every notification shown (`TOAST_RECORDER`).
export async function shownToast(page, title) {
  const text = await page.waitForFunction(
    (t) => (window.__orvantaToasts ?? []).findLast((n) => n.includes(t)) ?? false,
    title,
  );
  return text.jsonValue();
}

// The boxes ({ left, top, height }) of the visible characters of `text`, in logical order, inside the
// first element under `selector` whose text holds it (with `innermost`, the smallest such element);
// null when no element holds it.
export function characterBoxes(page, selector, text, { innermost = false } = {}) {
  return page.evaluate(
    ([sel, want, smallest]) => {
      const holders = [...document.querySelectorAll(sel)].filter((e) => e.textContent.includes(want));
      const el = smallest ? holders.find((e) => !holders.some((o) => o !== e && e.contains(o))) : holders[0];
      if (!el) return null;
      const walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
      const nodes = [];
      while (walker.nextNode()) nodes.push(walker.currentNode);
      const start = nodes.map((n) => n.data).join('').indexOf(want);
      const boxes = [];
      let offset = 0;
      for (const n of nodes) {
        for (let i = 0; i < n.data.length; i++) {
          const at = offset + i;
          if (at < start || at >= start + want.length || /\s/.test(n.data[i])) continue;
          const r = document.createRange();
          r.setStart(n, i);
          r.setEnd(n, i + 1);
          const { left, top, height } = r.getBoundingClientRect();
          boxes.push({ left, top, height });
        }
        offset += n.data.length;
      }
      return boxes;
    },
    [selector, text, innermost],
  );
}
