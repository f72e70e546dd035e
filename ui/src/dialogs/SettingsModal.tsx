export interface SettingsModalProps {
  isOpen: boolean;
  onClose: () => void;
  /** Called with the whole settings map after a successful save, before onClose. */
  onSettingsSaved: (settings: Record<string, string>) => void;
}

/** The settings dialog hosted by the sidebar; its own task fills it. Until then it renders nothing. */
export default function SettingsModal(_props: SettingsModalProps) {
  return null;
}
