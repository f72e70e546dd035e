export default function DashboardPage() {
  return <div data-page="dashboard">Dashboard</div>;
}
