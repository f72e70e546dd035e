// Route folders of the page build, besides the dashboard at "/".
export const ROUTE_DIRS = [
  'invoices',
  'inventory',
  'purchases',
  'returns',
  'vouchers',
  'reports',
  'analytics',
  'audit',
  'coding',
  'users',
  'onboarding',
] as const;

export type RouteDir = (typeof ROUTE_DIRS)[number];
