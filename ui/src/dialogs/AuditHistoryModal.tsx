/** Frame-level dialog; its own task fills it. Until then it renders nothing. */
export default function AuditHistoryModal() {
  return null;
}
