export default function VouchersPage() {
  return <div data-page="vouchers">Vouchers</div>;
}
