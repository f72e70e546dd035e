import type { ChangeEvent } from 'react';

/**
 * The largest image file an upload takes (1 MiB): the logo, and the scanned signature, which the
 * store takes as a drawn signature only up to the base64 form of that size.
 */
export const MAX_IMAGE_FILE_BYTES = 1048576;

/**
 * Reads the image chosen in a file input as a data address for `take`. A file over 1 MiB is refused
 * with `warn` and never read. The input is emptied, so choosing the same file again is heard.
 */
export function readChosenImage(
  e: ChangeEvent<HTMLInputElement>,
  what: 'Logo' | 'Signature',
  warn: (message: string, title: string) => void,
  take: (dataUrl: string) => void,
): void {
  const file = e.target.files?.[0];
  e.target.value = '';
  if (!file) return;
  if (file.size > MAX_IMAGE_FILE_BYTES) {
    warn(`${what} file must be under 1MB in size.`, 'FILE SIZE LIMIT');
    return;
  }
  const reader = new FileReader();
  reader.onload = () => {
    if (typeof reader.result === 'string') take(reader.result);
  };
  reader.readAsDataURL(file);
}
