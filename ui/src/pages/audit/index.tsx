export default function AuditPage() {
  return <div data-page="audit">Audit</div>;
}
