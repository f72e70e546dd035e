export default function AnalyticsPage() {
  return <div data-page="analytics">Analytics</div>;
}
