// The document's address as the desktop window serves it (orvanta://localhost/…), where the host reports each
// download. Such an origin has no local storage: only for the steps that need the address.
import { waitFor } from '@testing-library/react';
import { expect, vi } from 'vitest';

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

/** A file a page handed to the download link: its name, its object address and its contents. */
export interface HandedFile {
  name: string;
  url: string;
  blob: Blob;
}

/** Records each file a page hands to the download link (no file is saved); the list grows as they come. */
export function captureDownloads(): HandedFile[] {
  const files: HandedFile[] = [];
  const blobs: Blob[] = [];
  Object.assign(URL, {
    createObjectURL: vi.fn((blob: Blob) => `blob:orvanta://localhost/${blobs.push(blob)}`),
    revokeObjectURL: vi.fn(),
  });
  // The address as written: reading `href` would leave jsdom's base address on the window's scheme.
  vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
    files.push({ name: this.download, url: this.getAttribute('href') ?? '', blob: blobs[blobs.length - 1] });
  });
  return files;
}

/**
 * Does `start` (a click that saves a file) with the document on the window's scheme, staying there until
 * the page has handed the file over, and answers that file.
 */
export async function saveInWindow(files: HandedFile[], start: () => void): Promise<HandedFile> {
  const before = files.length;
  const back = onWindowScheme();
  try {
    start();
    await waitFor(() => expect(files).toHaveLength(before + 1));
  } finally {
    back();
  }
  return files[before];
}

/** A file's contents as text (jsdom's Blob has no text()). */
export function blobText(blob: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error);
    reader.readAsText(blob);
  });
}
