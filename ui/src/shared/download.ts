/**
 * Saves a text as a file through the web view's download. The object URL is
 * released only after the download has had time to start: WebKit begins
 * reading it after the click returns.
 */
export function downloadText(fileName: string, text: string, type = 'text/csv;charset=utf-8'): void {
  const blob = new Blob([text], { type });
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10_000);
}

/** A text as part of a file name: no path separators, no "..", so the file cannot land elsewhere. */
export function fileNamePart(text: string): string {
  let name = text.replace(/[/\\]/g, '');
  while (name.includes('..')) name = name.replace(/\.\./g, '');
  return name;
}
