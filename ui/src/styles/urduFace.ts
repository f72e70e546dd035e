// Which face draws Urdu. Nastaliq stacks the letters of a word diagonally, and the font places them
// with vertical offsets; some engines (WebKitGTK 2.50) draw every glyph on the baseline instead, which
// turns words like "بیچز" into a flat smear. A word drawn once on a canvas tells: where the drawn ink
// does not match the ink box the engine itself measures for the same word, the offsets were dropped,
// and the pages take the face that needs none (the data-urdu-face rule in globals.css).

const STORAGE_KEY = 'orvanta_urdu_face';
const PROBE_WORD = 'بیچز';
const PROBE_SIZE = 48;

export type UrduFace = 'nastaliq' | 'naskh';

/** Rows of a canvas's alpha channel: the first and one past the last row holding ink, or null. */
function inkRows(alpha: (x: number, y: number) => number, width: number, height: number): [number, number] | null {
  let top = -1;
  let bottom = -1;
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      if (alpha(x, y) > 0) {
        if (top < 0) top = y;
        bottom = y + 1;
        break;
      }
    }
  }
  return top < 0 ? null : [top, bottom];
}

/**
 * How far (in px) the ink drawn for `text` in `font` lies from the ink box the engine measures for it,
 * or null where it cannot be drawn here (no canvas, nothing drawn).
 */
function drawnAgainstMeasured(text: string, font: string): number | null {
  const canvas = document.createElement('canvas');
  const g = canvas.getContext('2d', { willReadFrequently: true });
  if (!g) return null;
  g.font = font;
  const measured = g.measureText(text);
  const pad = Math.ceil(measured.actualBoundingBoxAscent + measured.actualBoundingBoxDescent) + 40;
  canvas.width = Math.ceil(measured.width) + 2 * pad;
  canvas.height = 4 * pad;
  const baseline = 2 * pad;
  g.font = font;
  g.direction = 'rtl';
  g.textAlign = 'right';
  g.textBaseline = 'alphabetic';
  g.fillText(text, canvas.width - pad, baseline);
  const data = g.getImageData(0, 0, canvas.width, canvas.height).data;
  const rows = inkRows((x, y) => data[(y * canvas.width + x) * 4 + 3], canvas.width, canvas.height);
  if (!rows) return null;
  return Math.max(
    Math.abs(baseline - rows[0] - measured.actualBoundingBoxAscent),
    Math.abs(rows[1] - baseline - measured.actualBoundingBoxDescent),
  );
}

function apply(face: UrduFace): void {
  if (face === 'naskh') document.documentElement.setAttribute('data-urdu-face', 'naskh');
  else document.documentElement.removeAttribute('data-urdu-face');
}

/** Puts the last page's verdict in force (no smeared first paint while the probe waits). */
export function applyKeptUrduFace(): void {
  try {
    if (window.localStorage.getItem(STORAGE_KEY) === 'naskh') apply('naskh');
  } catch {
    // Storage unavailable: decide from the drawing alone.
  }
}

/**
 * Puts the last verdict in force at once, then draws the probe word in the Nastaliq face and keeps
 * the verdict for the next page.
 */
export async function chooseUrduFace(): Promise<UrduFace | null> {
  applyKeptUrduFace();
  return probeUrduFace();
}

/** Draws the probe word in the Nastaliq face, applies the verdict and keeps it for the next page. */
export async function probeUrduFace(): Promise<UrduFace | null> {
  if (!document.fonts || typeof document.fonts.load !== 'function') return null;
  const font = `${PROBE_SIZE}px "Noto Nastaliq Urdu"`;
  const loaded = await document.fonts.load(font, PROBE_WORD).catch(() => []);
  if (loaded.length === 0) return null;
  const off = drawnAgainstMeasured(PROBE_WORD, font);
  if (off === null) return null;
  // A faithful engine lands within a pixel; a dropped offset misses by a good part of the letter height.
  const face: UrduFace = off > PROBE_SIZE * 0.15 ? 'naskh' : 'nastaliq';
  apply(face);
  try {
    window.localStorage.setItem(STORAGE_KEY, face);
  } catch {
    // Kept for this page only.
  }
  return face;
}
