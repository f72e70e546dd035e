import { headerTitle, localDateText, numericRowId, placeMenu, targetFromElement } from './contextMenuModel';

describe('placeMenu', () => {
  it.each([
    // x, y, width, height → placed x, y
    [900, 100, 1024, 768, 734, 100],
    [744, 100, 1024, 768, 744, 100],
    [745, 100, 1024, 768, 734, 100],
    [100, 100, 1024, 300, 100, 10],
    [100, 408, 1024, 768, 100, 408],
    [100, 409, 1024, 768, 100, 398],
    [5, 5, 1024, 768, 5, 5],
    [200, 200, 250, 250, 10, 10],
  ])('click at (%i, %i) in %i × %i → (%i, %i)', (x, y, w, h, px, py) => {
    expect(placeMenu(x, y, w, h)).toEqual({ x: px, y: py });
  });
});

describe('targetFromElement', () => {
  function dom(html: string): HTMLElement {
    const host = document.createElement('div');
    host.innerHTML = html;
    document.body.replaceChildren(host);
    return host;
  }

  it('reads the innermost marked element, with raw JSON and empty values counting as absent', () => {
    const host = dom(`
      <div data-context-type="voucher" data-context-id="CRV-1">
        <table><tbody><tr data-context-type="invoice" data-context-id="SOB-7" data-context-name=""
          data-context-raw='{"id":42}'><td><input id="cell"></td></tr></tbody></table>
      </div>`);
    const t = targetFromElement(host.querySelector('#cell'));
    expect(t).toEqual({ type: 'invoice', id: 'SOB-7', raw: { id: 42 } });
    expect(numericRowId(t)).toBe(42);
  });

  it.each([
    ['<span data-context-type="" data-context-id="">x</span>', { type: 'generic' }],
    ['<span data-context-type="vendor" data-context-raw="{oops">x</span>', { type: 'vendor' }],
  ])('%s', (html, expected) => {
    const host = dom(html);
    expect(targetFromElement(host.querySelector('span'))).toEqual(expected);
  });

  it('an unmarked field gives the input section titled by placeholder, name or a default', () => {
    const host = dom('<input placeholder="Batch No"><input name="qty"><textarea></textarea><p>x</p>');
    const [a, b, c] = host.querySelectorAll('input, textarea');
    expect(targetFromElement(a)).toMatchObject({ type: 'input', title: 'Batch No', raw: a });
    expect(targetFromElement(b).title).toBe('qty');
    expect(targetFromElement(c).title).toBe('Input Control');
    expect(targetFromElement(host.querySelector('p'))).toEqual({ type: 'generic' });
  });
});

describe('headerTitle and numericRowId', () => {
  it.each([
    [{ type: 'invoice', title: 'T', name: 'N' }, 'T'],
    [{ type: 'invoice', name: 'N' }, 'N'],
    [{ type: 'generic' }, 'GENERIC ACTIONS'],
  ])('%j → %s', (target, title) => {
    expect(headerTitle(target)).toBe(title);
  });

  it.each([
    [{ id: 7 }, 7],
    [{ id: '12' }, 12],
    [{ id: 'SOB-1' }, null],
    [{ id: 1.5 }, null],
    [null, null],
    ['text', null],
  ])('raw %j → %s', (raw, id) => {
    expect(numericRowId({ type: 'invoice', raw })).toBe(id);
  });
});

describe('localDateText', () => {
  afterEach(() => {
    vi.unstubAllEnvs();
  });

  it('uses the local calendar day, not the UTC one', () => {
    vi.stubEnv('TZ', 'Asia/Karachi'); // five hours ahead of UTC
    const d = new Date(2026, 2, 5, 2, 0, 0); // 02:00 local on 5 March
    expect(d.toISOString().slice(0, 10)).toBe('2026-03-04');
    expect(localDateText(d)).toBe('2026-03-05');
  });
});
