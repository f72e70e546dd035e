import { downloadText } from './download';
import { onWindowScheme, reportDownload } from '../testSupport/windowScheme';

// Each object address made, and each link clicked with its file name and address.
let made: Blob[];
let clicked: { name: string; url: string }[];
beforeEach(() => {
  made = [];
  clicked = [];
  Object.assign(URL, {
    createObjectURL: vi.fn((blob: Blob) => `blob:orvanta://localhost/${made.push(blob)}`),
    revokeObjectURL: vi.fn(),
  });
  vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
    clicked.push({ name: this.download, url: this.href });
  });
});
afterEach(() => vi.restoreAllMocks());

describe('downloadText', () => {
  it('outside the window the browser saves the file and no path is known', async () => {
    await expect(downloadText('a.csv', 'x,y\n')).resolves.toBeNull();
    expect(clicked).toEqual([{ name: 'a.csv', url: 'blob:orvanta://localhost/1' }]);
  });

  it("in the window it answers the path the host reports for its own file, or the host's failure", async () => {
    const back = onWindowScheme();
    let first: Promise<string | null>, second: Promise<string | null>;
    try {
      first = downloadText('a.csv', 'a');
      second = downloadText('b.csv', 'b');
    } finally {
      back();
    }
    const outcomes: string[] = [];
    first.then(
      (p) => outcomes.push(`a: ${p}`),
      (e: unknown) => outcomes.push(`a failed: ${String(e)}`),
    );
    second.then(
      (p) => outcomes.push(`b: ${p}`),
      (e: unknown) => outcomes.push(`b failed: ${String(e)}`),
    );
    // Reports of other files, or not of a download at all, settle neither.
    window.dispatchEvent(new CustomEvent('orvanta-download', { detail: null }));
    reportDownload('blob:orvanta://localhost/9', '/home/clerk/Downloads/other.csv');
    await Promise.resolve();
    expect(outcomes).toEqual([]);
    reportDownload(clicked[1].url, '', 'The file could not be saved: Permission denied');
    reportDownload(clicked[0].url, '/home/clerk/Downloads/a.csv');
    // A second report of the same file changes nothing.
    reportDownload(clicked[0].url, '', 'late');
    await Promise.allSettled([first, second]);
    expect(outcomes).toEqual([
      'b failed: The file could not be saved: Permission denied',
      'a: /home/clerk/Downloads/a.csv',
    ]);
  });
});
