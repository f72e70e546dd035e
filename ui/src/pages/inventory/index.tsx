export default function InventoryPage() {
  return <div data-page="inventory">Inventory</div>;
}
