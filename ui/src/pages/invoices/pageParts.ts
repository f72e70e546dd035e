// Small pieces the invoices page's parts share: a picked entry's id, the town shown for a customer
// without one, an invoice row's context-menu marker, and the composer's fields that the
// focus goes to after a pick.
import type { RefObject } from 'react';
import type { ContextMarker } from '../../shared/contextMarkers';
import type { Invoice } from './model';

export const DEFAULT_TOWN = 'Town on file';

/** The id a picker's entry carries (its value); the fallback for an entry without one. */
export const readInt = <T extends number | null>(v: string, fallback: T): number | T => {
  const n = parseInt(v, 10);
  return Number.isNaN(n) ? fallback : n;
};

/** An invoice row opens the menu's invoice section; its numeric id lets the posting toggle reach the record. */
export const invoiceContext = (inv: Invoice): ContextMarker => ({
  type: 'invoice',
  id: inv.invoice_number,
  name: inv.customer_name,
  raw: { id: inv.id },
});

/**
 * The composer's fields the focus is moved to: the party field (the first of the next sale), the line
 * adder's product picker (after a customer pick) and its Qty (after a product pick).
 */
export interface ComposerFields {
  customer: RefObject<HTMLDivElement>;
  product: RefObject<HTMLDivElement>;
  qty: RefObject<HTMLInputElement>;
}

/** The product picker's closed field (the picker itself is the composer's to draw). */
export const productField = (fields: ComposerFields) =>
  fields.product.current?.querySelector<HTMLElement>('[role="combobox"]') ?? null;

/** The party field: the customer picker's closed field, or the typed name's box. */
export const customerField = (fields: ComposerFields) =>
  fields.customer.current?.querySelector<HTMLElement>('[role="combobox"], input') ?? null;
