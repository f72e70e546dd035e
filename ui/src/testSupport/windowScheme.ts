// The document's address as the desktop window serves it (orvanta://localhost/…), where the host reports each
// download. Such an origin has no local storage: only for the steps that need the address.
declare const jsdom: { reconfigure(options: { url: string }): void };

/** Moves the document to the window's scheme; the returned function moves it back. */
export function onWindowScheme(): () => void {
  const before = window.location.href;
  jsdom.reconfigure({ url: `orvanta://localhost${window.location.pathname}` });
  return () => jsdom.reconfigure({ url: before });
}

/** What the window's host sends the page once a download is written (or has failed). */
export function reportDownload(url: string, path: string, failure = ''): void {
  window.dispatchEvent(new CustomEvent('orvanta-download', { detail: { url, path, failure } }));
}
