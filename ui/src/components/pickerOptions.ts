import type { Customer, Item, Salesman, Store, Supplier } from '../shared/records';
import type { SelectOption } from './SearchableSelect';

// The picker options of the master records, as every document form lists them. Each takes only the
// fields it shows, so a page's narrower record type serves as well.

/** A customer picked by code, found by name, code, address, town or phone. */
export function customerOptions(
  customers: readonly Pick<Customer, 'code' | 'name' | 'address' | 'town' | 'phone'>[],
): SelectOption[] {
  return customers.map((c) => ({
    value: c.code,
    label: c.name,
    code: c.code,
    address: c.address ?? undefined,
    town: c.town ?? undefined,
    phone: c.phone ?? undefined,
  }));
}

export function salesmanOptions(salesmen: readonly Pick<Salesman, 'id' | 'name' | 'phone'>[]): SelectOption[] {
  return salesmen.map((s) => ({ value: String(s.id), label: s.name, phone: s.phone ?? undefined }));
}

export function supplierOptions(suppliers: readonly Pick<Supplier, 'id' | 'name'>[]): SelectOption[] {
  return suppliers.map((s) => ({ value: String(s.id), label: s.name, code: `SUP-${s.id}` }));
}

export function storeOptions(stores: readonly Pick<Store, 'id' | 'name' | 'store_type'>[]): SelectOption[] {
  return stores.map((s) => ({ value: String(s.id), label: s.name, storeType: s.store_type }));
}

/** A product picked by id, found by name or SKU, its base price beside it. */
export function itemOptions(items: readonly Pick<Item, 'id' | 'name' | 'sku' | 'base_price'>[]): SelectOption[] {
  return items.map((i) => ({ value: String(i.id), label: i.name, code: i.sku, price: i.base_price }));
}
