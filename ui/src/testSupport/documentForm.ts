// Driving a document form (purchases, returns) the way a clerk does: its pickers by label, its fields
// by name.
import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { expect } from 'vitest';

export const picker = (name: string) => screen.getByRole('combobox', { name });
export const field = (name: string) =>
  document.querySelector<HTMLInputElement | HTMLSelectElement>(`[name="${name}"]`)!;
export const type = (name: string, value: string) => fireEvent.change(field(name), { target: { value } });

/** Opens the picker `name` and clicks the entry holding `text`, once the list offers it. */
export async function pick(name: string, text: string) {
  fireEvent.click(picker(name));
  const entry = await waitFor(() => {
    const found = within(screen.getByRole('listbox'))
      .getAllByRole('option')
      .find((o) => o.textContent?.includes(text));
    expect(found).toBeTruthy();
    return found!;
  });
  fireEvent.click(entry);
  await waitFor(() => expect(picker(name).textContent).toContain(text));
}

/** The entries the picker `name` offers now (it is opened and closed again). */
export function offered(name: string): string[] {
  fireEvent.click(picker(name));
  const texts = within(screen.getByRole('listbox'))
    .getAllByRole('option')
    .map((o) => o.textContent ?? '');
  fireEvent.click(picker(name));
  return texts;
}
