import { act, fireEvent, render } from '@testing-library/react';
import { useState, type ReactNode } from 'react';
import { LanguageProvider, useTranslation } from '../i18n/LanguageProvider';

function In({ lang, children }: { lang: 'en' | 'ur'; children: ReactNode }) {
  localStorage.setItem('orvanta_language', lang);
  return <LanguageProvider>{children}</LanguageProvider>;
}

afterEach(() => localStorage.clear());

const figure = 350;
const time = '04:10 PM';

describe('texts of page elements on right-to-left pages', () => {
  it.each<[string, ReactNode, string, string]>([
    [
      'an English sentence',
      <p>No line items in bill.</p>,
      '<p><bdi dir="ltr">No line items in bill.</bdi></p>',
      '<p>No line items in bill.</p>',
    ],
    [
      'a figure before words',
      <button>18% GST Only</button>,
      '<button><bdi dir="ltr">18% GST Only</bdi></button>',
      '<button>18% GST Only</button>',
    ],
    ['a number', <span>{figure}</span>, '<span><bdi dir="ltr">350</bdi></span>', '<span>350</span>'],
    [
      'an Urdu label keeps its words, its hot key isolated',
      <span>نیا بل [F2]</span>,
      '<span>نیا بل <bdi dir="ltr">[F2]</bdi></span>',
      '<span>نیا بل [F2]</span>',
    ],
    [
      'Urdu alone is left as written',
      <span>اسٹاک و بیچز</span>,
      '<span>اسٹاک و بیچز</span>',
      '<span>اسٹاک و بیچز</span>',
    ],
    [
      'texts with a value inside are one run',
      <span>Validity: {'2028-06-30'} ✓</span>,
      '<span><bdi dir="ltr">Validity: 2028-06-30 ✓</bdi></span>',
      '<span>Validity: 2028-06-30 ✓</span>',
    ],
    [
      'an English line with inline marks is one run',
      <p>
        <strong>Build Hash:</strong> sha256-x
      </p>,
      '<p><bdi dir="ltr"><strong>Build Hash:</strong> sha256-x</bdi></p>',
      '<p><strong>Build Hash:</strong> sha256-x</p>',
    ],
    [
      'a date and its time in marks are one run',
      <span>
        <strong>17-Aug-2026</strong> {time && <small>{time}</small>}
      </span>,
      '<span><bdi dir="ltr"><strong>17-Aug-2026</strong> <small>04:10 PM</small></bdi></span>',
      '<span><strong>17-Aug-2026</strong> <small>04:10 PM</small></span>',
    ],
    [
      'a line with Urdu in a mark is not made one run',
      <p>
        <strong>بقایا</strong> Rs. 5
      </p>,
      '<p><strong>بقایا</strong> <bdi dir="ltr">Rs. 5</bdi></p>',
      '<p><strong>بقایا</strong> Rs. 5</p>',
    ],
    [
      'option labels stay plain text',
      <select>
        <option>B-10 (Qty: 5)</option>
      </select>,
      '<select><option>B-10 (Qty: 5)</option></select>',
      '<select><option>B-10 (Qty: 5)</option></select>',
    ],
    [
      'an element that sets its own direction',
      <span dir="ltr">1 / 2.</span>,
      '<span dir="ltr">1 / 2.</span>',
      '<span dir="ltr">1 / 2.</span>',
    ],
  ])('%s', (_name, element, urdu, english) => {
    const ur = render(<In lang="ur">{element}</In>);
    expect(ur.container.innerHTML).toBe(urdu);
    ur.unmount();
    const en = render(<In lang="en">{element}</In>);
    expect(en.container.innerHTML).toBe(english);
  });

  it('a list passed down as one child renders without a key warning', () => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    function Link({ children }: { children: ReactNode }) {
      return <a href="#x">{children}</a>;
    }
    const { container } = render(
      <In lang="ur">
        <Link>
          Go <strong>home</strong> now
        </Link>
      </In>,
    );
    expect(container.innerHTML).toBe('<a href="#x"><bdi dir="ltr">Go <strong>home</strong> now</bdi></a>');
    const mixed = render(
      <In lang="ur">
        <Link>
          واپس <strong>گھر</strong> [F1]
        </Link>
      </In>,
    );
    expect(mixed.container.innerHTML).toBe('<a href="#x">واپس <strong>گھر</strong> <bdi dir="ltr">[F1]</bdi></a>');
    expect(errors).not.toHaveBeenCalled();
    errors.mockRestore();
  });

  it('switching the language re-renders the runs; controls beside a changing text keep their state', () => {
    function Form() {
      const { setLanguage } = useTranslation();
      const [count, setCount] = useState(0);
      return (
        <div>
          Lines: {count > 0 ? count : null}
          <input data-testid="typed" defaultValue="" />
          <button onClick={() => setCount((c) => c + 1)}>add</button>
          <button onClick={() => setLanguage('ur')}>ur</button>
        </div>
      );
    }
    const { getByTestId, getByText, container } = render(
      <In lang="en">
        <Form />
      </In>,
    );
    const input = getByTestId('typed') as HTMLInputElement;
    fireEvent.change(input, { target: { value: 'kept' } });
    act(() => getByText('add').click());
    expect(container.querySelector('bdi')).toBeNull();
    act(() => getByText('ur').click());
    expect(container.querySelector('div > bdi')?.textContent).toBe('Lines: 1');
    expect(getByTestId('typed')).toBe(input);
    expect(input.value).toBe('kept');
  });
});
