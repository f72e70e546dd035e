export default function InvoicesPage() {
  return <div data-page="invoices">Invoices</div>;
}
