// The type check (ui_typecheck) runs these lines: each @ts-expect-error must stay an error.
import type { Fallback } from './i18n/LanguageProvider';
import { invokeCommand } from './invokeCommand';
import type { Item } from './records';

describe('compile-time contracts', () => {
  it('a translation key takes its own English text as fallback and no other', () => {
    const own: Fallback<'cod_phone'> = 'Phone';
    const dictionary: Fallback<'btn_save'> = 'Save';
    // @ts-expect-error another English text for the same key
    const other: Fallback<'cod_phone'> = 'Phone *';
    // @ts-expect-error a literal key that is not registered takes no fallback
    const unregistered: Fallback<'no_such_key'> = 'x';
    const built: Fallback<`role_${string}`> = 'any text';
    expect([own, dictionary, other, unregistered, built]).toHaveLength(5);
  });

  it('a command call is checked against the contract', async () => {
    const items: Item[] = await invokeCommand('get_items');
    // @ts-expect-error a name that is no command
    await invokeCommand('get_item');
    // @ts-expect-error a required argument left out
    await invokeCommand('delete_item', {});
    // @ts-expect-error the reply of get_items is no text
    const wrong: string = await invokeCommand('get_items');
    expect([items, wrong]).toEqual([[], []]);
  });
});
