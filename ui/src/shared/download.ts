import type { Translate } from './i18n/LanguageProvider';

/**
 * Saves a text as a file through the web view's download. In the desktop window the host writes the file and
 * reports where it went: the promise resolves with the file's path, or rejects with the host's failure text.
 * Elsewhere the browser saves it where it likes, and the promise resolves with null at once. The object URL is
 * released only after the download has had time to start: WebKit begins reading it after the click returns.
 */
export function downloadText(fileName: string, text: string, type = 'text/csv;charset=utf-8'): Promise<string | null> {
  const blob = new Blob([text], { type });
  const url = URL.createObjectURL(blob);
  const saved = hostReportsDownloads() ? hostReport(url) : Promise.resolve(null);
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10_000);
  // A caller that does not wait for the outcome leaves no unhandled rejection behind.
  saved.catch(() => undefined);
  return saved;
}

/** What a page says once the window has written a file: where it went. */
export function savedToText(t: Translate, path: string): string {
  return t('save_saved_to', 'Saved to {path}').replace('{path}', path);
}

/** What a page says when the window wrote no file: why not. */
export function notSavedText(t: Translate, reason: string): string {
  return t('save_not_saved', 'Not saved: {reason}').replace('{reason}', reason);
}

/** The window's host reports every download of the pages it serves from its own scheme. */
export function hostReportsDownloads(): boolean {
  return window.location.protocol === 'orvanta:';
}

/** The host's report of the download of `url`: the file's path, or a rejection with the failure text. */
function hostReport(url: string): Promise<string> {
  return new Promise((resolve, reject) => {
    const heard = (event: Event) => {
      const report: unknown = (event as CustomEvent<unknown>).detail;
      if (typeof report !== 'object' || report === null) return;
      const { url: of, path, failure } = report as { url?: unknown; path?: unknown; failure?: unknown };
      if (of !== url) return;
      window.removeEventListener('orvanta-download', heard);
      if (typeof failure === 'string' && failure !== '') reject(failure);
      else resolve(String(path));
    };
    window.addEventListener('orvanta-download', heard);
  });
}

/** A text as part of a file name: no path separators, no "..", so the file cannot land elsewhere. */
export function fileNamePart(text: string): string {
  let name = text.replace(/[/\\]/g, '');
  while (name.includes('..')) name = name.replace(/\.\./g, '');
  return name;
}
