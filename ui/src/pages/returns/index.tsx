export default function ReturnsPage() {
  return <div data-page="returns">Returns</div>;
}
