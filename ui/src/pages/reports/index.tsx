export default function ReportsPage() {
  return <div data-page="reports">Reports</div>;
}
