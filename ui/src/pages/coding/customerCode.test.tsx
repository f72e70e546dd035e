import { fireEvent, render, screen } from '@testing-library/react';
import CodingPage from '.';
import { Harness, flush } from '../../testSupport/harness';
import { callsOf, installFakeBridge } from '../../testSupport/fakeBridge';

const TAKEN = 'CODE_TAKEN: Another customer already has the code "26-05-0007". Choose another code; nothing was saved.';
const BAD = 'INVALID_CODE: Customer code holds a character that is not allowed.';

function field(name: string): HTMLInputElement {
  const input = document.querySelector<HTMLInputElement>(`form[data-form="customer"] [name="${name}"]`);
  if (!input) throw new Error(`no customer field ${name}`);
  return input;
}

describe('the customer form when a save is refused', () => {
  // A code another window saved first is replaced by a fresh proposal; any other refusal leaves the
  // code as typed. Either way the rest of the form is kept.
  it.each([
    [TAKEN, '26-05-0008', 1],
    [BAD, '26-05-0007', 0],
  ])('refused with %j, the code reads %j', async (refusal, code, proposals) => {
    const invoke = installFakeBridge((name) => {
      if (name === 'add_customer') throw refusal;
      if (name === 'get_next_customer_code') return '26-05-0008';
      if (name === 'get_system_settings') return {};
      return [];
    });
    render(
      <Harness>
        <CodingPage />
      </Harness>,
    );
    await flush();
    fireEvent.change(field('name'), { target: { value: 'Care Plus' } });
    fireEvent.change(field('code'), { target: { value: '26-05-0007' } });
    fireEvent.submit(document.querySelector('form[data-form="customer"]') as HTMLFormElement);
    await screen.findByText((_, el) => el?.textContent === 'Error saving customer: ' + refusal);
    await flush();

    expect(callsOf(invoke, 'add_customer')).toHaveLength(1);
    expect(callsOf(invoke, 'add_customer')[0]).toMatchObject({ name: 'Care Plus', code: '26-05-0007' });
    expect(callsOf(invoke, 'get_next_customer_code')).toHaveLength(proposals);
    expect(field('code').value).toBe(code);
    expect(field('name').value).toBe('Care Plus');
  });
});
