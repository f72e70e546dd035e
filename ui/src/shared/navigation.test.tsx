import { normalizeHref, routeKey } from './navigation';

describe('route paths', () => {
  it.each([
    ['/index.html', '/'],
    ['/', '/'],
    ['/invoices', '/invoices/'],
    ['/invoices/', '/invoices/'],
    ['/invoices/index.html', '/invoices/'],
    ['/404.html', '/404/'],
    ['/_not-found/index.html', '/_not-found/'],
  ])('routeKey(%s) = %s', (path, key) => {
    expect(routeKey(path)).toBe(key);
  });

  it.each([
    ['/audit?tab=dummy_vault', '/audit/?tab=dummy_vault'],
    ['/', '/'],
    ['/invoices/?action=new', '/invoices/?action=new'],
  ])('normalizeHref(%s) = %s', (href, out) => {
    expect(normalizeHref(href)).toBe(out);
  });
});
