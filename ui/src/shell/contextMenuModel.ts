// Pure parts of the context menu: reading a target from the page's markers and placing the box.

export interface ContextMenuTarget {
  type: string;
  id?: string;
  name?: string;
  raw?: unknown;
  title?: string;
}

export const MENU_ASSUMED_WIDTH = 280;
export const MENU_ASSUMED_HEIGHT = 360;
export const MENU_EDGE_GAP = 10;

/** Top-left of the box for a right click at (x, y): moved inside the window only when it would overflow. */
export function placeMenu(x: number, y: number, innerWidth: number, innerHeight: number): { x: number; y: number } {
  const px =
    x + MENU_ASSUMED_WIDTH > innerWidth ? Math.max(MENU_EDGE_GAP, innerWidth - MENU_ASSUMED_WIDTH - MENU_EDGE_GAP) : x;
  const py =
    y + MENU_ASSUMED_HEIGHT > innerHeight
      ? Math.max(MENU_EDGE_GAP, innerHeight - MENU_ASSUMED_HEIGHT - MENU_EDGE_GAP)
      : y;
  return { x: px, y: py };
}

function nonEmpty(value: string | null): string | undefined {
  return value === null || value === '' ? undefined : value;
}

/** The target for a right click on `element`: the closest marked element, else an input field, else generic. */
export function targetFromElement(element: Element | null): ContextMenuTarget {
  const marked = element?.closest('[data-context-type]');
  if (marked) {
    const target: ContextMenuTarget = { type: marked.getAttribute('data-context-type') || 'generic' };
    const id = nonEmpty(marked.getAttribute('data-context-id'));
    const name = nonEmpty(marked.getAttribute('data-context-name'));
    const title = nonEmpty(marked.getAttribute('data-context-title'));
    const rawText = nonEmpty(marked.getAttribute('data-context-raw'));
    if (id !== undefined) target.id = id;
    if (name !== undefined) target.name = name;
    if (title !== undefined) target.title = title;
    if (rawText !== undefined) {
      try {
        target.raw = JSON.parse(rawText);
      } catch {
        // Malformed marker: no raw data.
      }
    }
    return target;
  }
  if (element instanceof HTMLInputElement || element instanceof HTMLTextAreaElement) {
    return {
      type: 'input',
      title: element.placeholder || element.name || 'Input Control',
      raw: element,
    };
  }
  return { type: 'generic' };
}

/** The header text: the title, else the name, else the type in capitals and " ACTIONS". */
export function headerTitle(target: ContextMenuTarget): string {
  return target.title || target.name || `${target.type.toUpperCase()} ACTIONS`;
}

/** The record's numeric row id, which pages put in `data-context-raw` as {"id": …}. */
export function numericRowId(target: ContextMenuTarget): number | null {
  const raw = target.raw;
  if (!raw || typeof raw !== 'object' || !('id' in raw)) return null;
  const id = (raw as { id: unknown }).id;
  if (typeof id === 'number' && Number.isSafeInteger(id)) return id;
  if (typeof id === 'string' && /^-?\d+$/.test(id)) return Number(id);
  return null;
}

/**
 * The audit rows behind "Product Price & Batch History": items are audited by SKU and batches by batch
 * number. A row that names its item otherwise gives the SKU in `raw`.
 */
export function stockAuditEntity(target: ContextMenuTarget): { type: 'ITEM' | 'BATCH'; id: string } {
  if (target.type === 'batch') return { type: 'BATCH', id: target.id ?? '' };
  const raw = target.raw;
  const sku = raw && typeof raw === 'object' && 'sku' in raw ? (raw as { sku: unknown }).sku : undefined;
  return { type: 'ITEM', id: typeof sku === 'string' && sku !== '' ? sku : (target.id ?? '') };
}

const pad2 = (n: number) => String(n).padStart(2, '0');

/** Today's local date as YYYY-MM-DD. */
export function localDateText(d: Date): string {
  return `${d.getFullYear()}-${pad2(d.getMonth() + 1)}-${pad2(d.getDate())}`;
}

/** The local time as HH:MM:SS. */
export function localTimeText(d: Date): string {
  return `${pad2(d.getHours())}:${pad2(d.getMinutes())}:${pad2(d.getSeconds())}`;
}

export function isDashboardPath(pathname: string): boolean {
  return pathname === '/' || pathname === '/index.html' || pathname === '';
}
