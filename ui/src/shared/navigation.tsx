// In-window navigation: the location the pages read, the hooks that move it, and in-window links.
// Pages, the shell and their tests import it; it imports no page, so imports run one way.
import {
  createContext,
  useCallback,
  useContext,
  useEffect,
  useMemo,
  useState,
  type AnchorHTMLAttributes,
  type MouseEvent,
  type ReactNode,
} from 'react';

/** Adds the trailing slash to an in-window path ("/invoices" → "/invoices/"); the root stays "/". */
export function withTrailingSlash(path: string): string {
  if (path === '' || path === '/') return '/';
  if (path.endsWith('/') || /\.[a-z0-9]+$/i.test(path)) return path;
  return path + '/';
}

/** The route key a document path belongs to: "/index.html" → "/", "/invoices/index.html" → "/invoices/". */
export function routeKey(pathname: string): string {
  let p = pathname || '/';
  if (p.endsWith('/index.html')) p = p.slice(0, -'index.html'.length);
  else if (p.endsWith('.html')) p = p.slice(0, -'.html'.length) + '/';
  return withTrailingSlash(p);
}

/** Normalises a link target: adds the trailing slash to its path, keeps query and fragment. */
export function normalizeHref(href: string): string {
  const m = /^([^?#]*)(.*)$/.exec(href);
  if (!m) return href;
  const [, path, rest] = m;
  if (!path.startsWith('/')) return href;
  return withTrailingSlash(path) + rest;
}

interface Location {
  pathname: string;
  search: string;
}

interface RouterValue extends Location {
  navigate: (to: string) => void;
  /** Counts the in-window navigations, going again to the address shown included. */
  visits: number;
}

const RouterContext = createContext<RouterValue | null>(null);

function readLocation(): Location {
  return { pathname: window.location.pathname, search: window.location.search };
}

export function RouterProvider({ children }: { children: ReactNode }) {
  const [loc, setLoc] = useState<Location & { visits: number }>(() => ({ ...readLocation(), visits: 0 }));

  useEffect(() => {
    const onPop = () => setLoc((l) => ({ ...readLocation(), visits: l.visits + 1 }));
    window.addEventListener('popstate', onPop);
    return () => window.removeEventListener('popstate', onPop);
  }, []);

  const navigate = useCallback((to: string) => {
    const target = normalizeHref(to);
    const url = new URL(target, window.location.href);
    if (url.origin !== window.location.origin) {
      window.location.assign(target);
      return;
    }
    window.history.pushState(null, '', url.pathname + url.search + url.hash);
    setLoc((l) => ({ ...readLocation(), visits: l.visits + 1 }));
  }, []);

  const value = useMemo(() => ({ ...loc, navigate }), [loc, navigate]);
  return <RouterContext.Provider value={value}>{children}</RouterContext.Provider>;
}

function useRouterValue(): RouterValue {
  const v = useContext(RouterContext);
  if (!v) throw new Error('useRouter must be used inside RouterProvider');
  return v;
}

/** The current path as the components read it (ends with "/"; the first document load reads "/index.html"). */
export function usePathname(): string {
  return useRouterValue().pathname;
}

export function useSearchParams(): URLSearchParams {
  const { search } = useRouterValue();
  return useMemo(() => new URLSearchParams(search), [search]);
}

export function useNavigate(): (to: string) => void {
  return useRouterValue().navigate;
}

/**
 * The count of in-window navigations so far. Going to the address already shown changes neither path
 * nor search; a page that acts on every arrival (a "New Bill" at the sale page) watches this too.
 */
export function useNavigationCount(): number {
  return useRouterValue().visits;
}

type LinkProps = Omit<AnchorHTMLAttributes<HTMLAnchorElement>, 'href'> & { href: string };

/** An in-window link: a plain click swaps only the main area's page. */
export function Link({ href, onClick, children, ...rest }: LinkProps) {
  const navigate = useNavigate();
  const target = normalizeHref(href);
  const handle = (e: MouseEvent<HTMLAnchorElement>) => {
    onClick?.(e);
    if (e.defaultPrevented || e.button !== 0 || e.metaKey || e.ctrlKey || e.shiftKey || e.altKey) return;
    e.preventDefault();
    navigate(target);
  };
  return (
    <a href={target} onClick={handle} {...rest}>
      {children}
    </a>
  );
}
