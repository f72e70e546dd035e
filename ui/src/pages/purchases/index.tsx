export default function PurchasesPage() {
  return <div data-page="purchases">Purchases</div>;
}
