// Rows of the master lists as the commands answer them.
export type { Item, StockRow } from '../inventory/stock';

export interface Customer {
  id: number;
  code: string;
  name: string;
  phone: string | null;
  address: string | null;
  created_at: string;
  is_suspicious: number;
  suspicious_reason: string | null;
  credit_limit: number | null;
  drug_license: string | null;
  license_expiry: string | null;
  ntn_strn: string | null;
  town: string | null;
  route: string | null;
  cnic: string | null;
  ntc_no: string | null;
  is_filer: number | null;
}

export interface Supplier {
  id: number;
  name: string;
  contact: string | null;
  is_suspicious: number;
  suspicious_reason: string | null;
}

export interface Salesman {
  id: number;
  name: string;
  phone: string | null;
  commission_rate: number;
  is_suspicious: number;
  suspicious_reason: string | null;
}

export interface Store {
  id: number;
  name: string;
  location: string;
  store_type: string;
  drug_license: string | null;
  license_expiry: string | null;
  is_active: number | null;
}
