// The route table: every page's module by its route key. Only the shell and the entries import it; the
// navigation hooks the pages use are in shared/navigation.
import { lazy, type ComponentType, type LazyExoticComponent } from 'react';

type PageModule = { default: ComponentType };

// Route key (always with a trailing slash, the root "/") → the page's module.
const PAGE_LOADERS: Record<string, () => Promise<PageModule>> = {
  '/': () => import('../pages/dashboard'),
  '/invoices/': () => import('../pages/invoices'),
  '/inventory/': () => import('../pages/inventory'),
  '/purchases/': () => import('../pages/purchases'),
  '/returns/': () => import('../pages/returns'),
  '/vouchers/': () => import('../pages/vouchers'),
  '/reports/': () => import('../pages/reports'),
  '/analytics/': () => import('../pages/analytics'),
  '/audit/': () => import('../pages/audit'),
  '/coding/': () => import('../pages/coding'),
  '/users/': () => import('../pages/users'),
  '/onboarding/': () => import('../pages/onboarding'),
  '/404/': () => import('./NotFoundPage'),
  '/_not-found/': () => import('./NotFoundPage'),
};

export function isKnownRoute(key: string): boolean {
  return key in PAGE_LOADERS;
}

const lazyPages = new Map<string, LazyExoticComponent<ComponentType>>();
const preloaded = new Map<string, ComponentType>();

/** Registers the page that the current document's script already carries, so it shows without a wait. */
export function registerPreloadedPage(key: string, page: ComponentType): void {
  preloaded.set(key, page);
}

export function pageFor(key: string): ComponentType | null {
  const pre = preloaded.get(key);
  if (pre) return pre;
  const loader = PAGE_LOADERS[key];
  if (!loader) return null;
  let page = lazyPages.get(key);
  if (!page) {
    page = lazy(loader);
    lazyPages.set(key, page);
  }
  return page;
}
