import { resolveLogo } from './logos';

const PRESET_STYLE = { width: '100%', height: '100%', display: 'block' } as const;
const IMAGE_STYLE = { maxHeight: '100%', maxWidth: '100%', objectFit: 'contain' } as const;

/** The company logo filling its box. An uploaded logo is only ever an <img> of a checked data URL. */
export default function CompanyLogo({ logoId, customImage }: { logoId?: string | null; customImage?: string | null }) {
  const source = resolveLogo(logoId, customImage);
  if (source.kind === 'image') return <img src={source.src} alt="Company Logo" style={IMAGE_STYLE} />;
  // Preset drawings are this program's own constant markup.
  return (
    <span style={PRESET_STYLE} data-logo-id={source.logo.id} dangerouslySetInnerHTML={{ __html: source.logo.svg }} />
  );
}
