export default function CodingPage() {
  return <div data-page="coding">Coding</div>;
}
