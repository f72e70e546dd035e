import { act, fireEvent, render, screen } from '@testing-library/react';
import { NotificationProvider, toast, useToast, type ToastApi } from './NotificationProvider';
import { flush } from '../../testSupport/harness';
import { LanguageProvider } from '../i18n/LanguageProvider';

let api: ToastApi;
function Grab() {
  api = useToast() as ToastApi;
  return null;
}

function mount() {
  return render(
    <NotificationProvider>
      <Grab />
    </NotificationProvider>,
  );
}

const shown = () => screen.queryAllByRole('alert').map((el) => el.textContent);

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('toasts', () => {
  it('keeps at most five, newest last; a sixth pushes the oldest out', () => {
    mount();
    act(() => {
      for (let i = 1; i <= 6; i++) api.info(`m${i}`);
    });
    expect(shown()).toEqual(['NOTICEm2', 'NOTICEm3', 'NOTICEm4', 'NOTICEm5', 'NOTICEm6']);
  });

  it.each([
    ['success', 'SUCCESS', 4500],
    ['error', 'ERROR', 6000],
    ['warning', 'WARNING', 5000],
    ['info', 'NOTICE', 4500],
  ] as const)('%s shows its default title and lasts %s ms', (kind, title, ms) => {
    mount();
    act(() => api[kind]('hello'));
    expect(shown()).toEqual([`${title}hello`]);
    act(() => vi.advanceTimersByTime(ms - 1));
    expect(shown()).toHaveLength(1);
    act(() => vi.advanceTimersByTime(1));
    expect(shown()).toHaveLength(0);
  });

  it('keeps a caller title; duration 0 stays until closed', () => {
    mount();
    act(() => api.warning('x', 'REQUIRED FIELD'));
    act(() => api.showToast('sticky', 'info', undefined, 0));
    act(() => vi.advanceTimersByTime(60000));
    expect(shown()).toEqual(['sticky']);
    fireEvent.click(screen.getByLabelText('Close notification'));
    expect(shown()).toEqual([]);
  });

  it('hears in-app-toast (no default title, 4500 ms) and takes over alert()', () => {
    mount();
    act(() => {
      window.dispatchEvent(new CustomEvent('in-app-toast', { detail: { message: 'from outside' } }));
      window.dispatchEvent(new CustomEvent('in-app-toast'));
      window.alert(42 as unknown as string);
    });
    expect(shown()).toEqual(['from outside', 'SYSTEM NOTICE42']);
    act(() => vi.advanceTimersByTime(4500));
    expect(shown()).toEqual([]);
  });

  it('leaves no dismissal pending once the provider is gone', () => {
    const { unmount } = mount();
    act(() => {
      api.info('pending');
      api.error('pending too');
    });
    expect(vi.getTimerCount()).toBe(2);
    unmount();
    expect(vi.getTimerCount()).toBe(0);
  });

  it('module-level toast goes through the mounted provider for 4500 ms', () => {
    mount();
    act(() => toast.error('module'));
    expect(shown()).toEqual(['ERRORmodule']);
    act(() => vi.advanceTimersByTime(4500));
    expect(shown()).toEqual([]);
  });
});

describe('confirm dialog', () => {
  async function ask(options: Parameters<ToastApi['confirm']>[0]) {
    let answer: boolean | undefined;
    act(() => {
      api.confirm(options).then((v) => (answer = v));
    });
    return () => answer;
  }

  it('a danger confirm opens on Cancel: Enter there answers no', async () => {
    mount();
    const answer = await ask({ type: 'danger', message: 'Lock?' });
    expect(document.activeElement?.textContent).toBe('Cancel');
    fireEvent.keyDown(document.activeElement!, { key: 'Enter' });
    await flush();
    expect(answer()).toBe(false);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('Enter activates the focused button; Escape and the backdrop answer no; the card does nothing', async () => {
    mount();
    let answer = await ask({ message: 'Go?' });
    expect(document.activeElement?.textContent).toBe('Confirm');
    fireEvent.click(screen.getByText('Go?'));
    expect(screen.getByRole('dialog')).toBeTruthy();
    fireEvent.keyDown(document.activeElement!, { key: 'Enter' });
    await flush();
    expect(answer()).toBe(true);

    answer = await ask({ message: 'Again?' });
    fireEvent.keyDown(screen.getByRole('dialog'), { key: 'Escape' });
    await flush();
    expect(answer()).toBe(false);

    answer = await ask({ message: 'Third?' });
    fireEvent.click(screen.getByRole('dialog').parentElement!);
    await flush();
    expect(answer()).toBe(false);
  });

  it('a new confirm settles the open one with false', async () => {
    mount();
    const first = await ask({ message: 'one' });
    const second = await ask({ message: 'two', confirmLabel: 'Yes' });
    await flush();
    expect(first()).toBe(false);
    fireEvent.click(screen.getByText('Yes'));
    await flush();
    expect(second()).toBe(true);
  });

  it('module-level confirm without a provider answers false', async () => {
    await expect(toast.confirm('anything')).resolves.toBe(false);
  });
});

describe('messages on right-to-left pages', () => {
  afterEach(() => localStorage.clear());

  function mountIn(lang: 'en' | 'ur') {
    localStorage.setItem('orvanta_language', lang);
    return render(
      <LanguageProvider>
        <NotificationProvider>
          <Grab />
        </NotificationProvider>
      </LanguageProvider>,
    );
  }

  // The message as a toast and as a question, its runs in Urdu, and as written in English.
  it.each([
    [
      'an English sentence ending in an Urdu word reads left to right',
      'Language switched to: اردو',
      '<bdi dir="ltr">Language switched to: <bdi dir="rtl">اردو</bdi></bdi>',
    ],
    [
      'a figure after an Urdu name stays after it',
      'Units of نیو لائف: 42',
      '<bdi dir="ltr">Units of <bdi dir="rtl">نیو لائف</bdi>: 42</bdi>',
    ],
    ['an Urdu line keeps its code in place', 'بیچ B-77 محفوظ ہو گیا', 'بیچ <bdi dir="ltr">B-77</bdi> محفوظ ہو گیا'],
    ['a figure before Urdu words leaves the line Urdu', '3 آئٹمز محفوظ', '<bdi dir="ltr">3</bdi> آئٹمز محفوظ'],
  ])('%s', (_name, message, urdu) => {
    const html = () => ({
      toast: document.querySelector('.toastMessage')?.innerHTML,
      question: document.querySelector('.confirmMessage')?.innerHTML,
    });
    for (const [lang, expected] of [
      ['ur', urdu],
      ['en', message],
    ] as const) {
      const page = mountIn(lang);
      act(() => {
        api.info(message);
        void api.confirm({ message });
      });
      expect(html()).toEqual({ toast: expected, question: expected });
      page.unmount();
    }
  });

  it('titles are messages too', () => {
    mountIn('ur');
    act(() => {
      api.info('x');
      void api.confirm({ title: 'Delete نیو لائف?' });
    });
    expect(document.querySelector('.toastTitle')?.innerHTML).toBe('<bdi dir="ltr">NOTICE</bdi>');
    expect(screen.getByRole('heading').innerHTML).toBe('<bdi dir="ltr">Delete <bdi dir="rtl">نیو لائف</bdi>?</bdi>');
  });
});
