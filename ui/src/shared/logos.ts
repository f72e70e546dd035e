// Preset company logos and the choice between a preset and an uploaded image.

export interface PresetLogo {
  id: string;
  name: string;
  category: string;
  svg: string;
}

const tile = (fill: string) => `<rect width="100" height="100" rx="16" fill="${fill}"/>`;
const svg = (body: string) => `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">${body}</svg>`;

export const PRESET_LOGOS: readonly PresetLogo[] = [
  {
    id: 'medical-cross',
    name: 'Medical Cross',
    category: 'Pharmaceutical & Healthcare',
    svg: svg(
      tile('#1e3a8a') +
        '<path d="M50 20 L50 80 M20 50 L80 50" stroke="#38bdf8" stroke-width="12" stroke-linecap="round" fill="none"/>' +
        '<circle cx="50" cy="50" r="14" fill="#0284c7" stroke="#fff" stroke-width="4"/>' +
        '<polyline points="42,50 48,56 58,44" stroke="#fff" stroke-width="3.5" stroke-linecap="round" stroke-linejoin="round" fill="none"/>',
    ),
  },
  {
    id: 'layered-peak',
    name: 'Layered Peak',
    category: 'General Distribution & Supply',
    svg: svg(
      tile('#0f172a') +
        '<polygon points="50,18 82,78 18,78" fill="#2563eb" stroke="#38bdf8" stroke-width="4"/>' +
        '<polygon points="50,36 70,74 30,74" fill="#0f172a"/>' +
        '<polygon points="50,48 60,70 40,70" fill="#38bdf8"/>',
    ),
  },
  {
    id: 'meridian-globe',
    name: 'Meridian Globe',
    category: 'Wholesale & FMCG',
    svg: svg(
      tile('#14532d') +
        '<circle cx="50" cy="50" r="32" stroke="#4ade80" stroke-width="6" fill="none"/>' +
        '<ellipse cx="50" cy="50" rx="32" ry="14" stroke="#86efac" stroke-width="4" fill="none"/>' +
        '<ellipse cx="50" cy="50" rx="14" ry="32" stroke="#86efac" stroke-width="4" fill="none"/>' +
        '<circle cx="50" cy="50" r="8" fill="#fff"/>',
    ),
  },
  {
    id: 'split-capsule',
    name: 'Split Capsule',
    category: 'Cold-Chain & Pharma',
    svg: svg(
      tile('#164e63') +
        '<rect x="30" y="20" width="40" height="60" rx="20" fill="#0891b2" stroke="#67e8f9" stroke-width="4"/>' +
        '<path d="M30 50 L70 50" stroke="#fff" stroke-width="4"/>' +
        '<circle cx="50" cy="35" r="5" fill="#fff"/>' +
        '<circle cx="50" cy="65" r="5" fill="#fff"/>',
    ),
  },
  {
    id: 'amber-summit',
    name: 'Amber Summit',
    category: 'Express Delivery & Fleet',
    svg: svg(
      tile('#78350f') +
        '<polygon points="22,68 50,22 78,68" fill="#b45309" stroke="#f59e0b" stroke-width="5"/>' +
        '<polygon points="36,58 50,34 64,58" fill="#fef3c7"/>' +
        '<path d="M20 78 L80 78" stroke="#f59e0b" stroke-width="6" stroke-linecap="round"/>',
    ),
  },
  {
    id: 'quad-grid',
    name: 'Quad Grid',
    category: 'Enterprise Warehousing',
    svg: svg(
      tile('#311042') +
        '<rect x="22" y="22" width="24" height="24" rx="4" fill="#a855f7" stroke="#c084fc" stroke-width="3"/>' +
        '<rect x="54" y="22" width="24" height="24" rx="4" fill="#9333ea" stroke="#c084fc" stroke-width="3"/>' +
        '<rect x="22" y="54" width="24" height="24" rx="4" fill="#9333ea" stroke="#c084fc" stroke-width="3"/>' +
        '<rect x="54" y="54" width="24" height="24" rx="4" fill="#c084fc" stroke="#f3e8ff" stroke-width="3"/>',
    ),
  },
];

export const DEFAULT_LOGO_ID = 'layered-peak';

const LOGO_DATA_URL = /^data:image\/(png|jpeg|gif|svg\+xml|webp);base64,[A-Za-z0-9+/=]+$/;

/** True for an uploaded logo that may be shown: a base64 image data URL of an allowed type, nothing else. */
export function isSafeLogoDataUrl(value: unknown): value is string {
  return typeof value === 'string' && LOGO_DATA_URL.test(value);
}

export type LogoSource = { kind: 'image'; src: string } | { kind: 'preset'; logo: PresetLogo };

/** What the logo settings show: the uploaded image when it is usable, else the chosen preset, else the first. */
export function resolveLogo(logoId: string | undefined | null, customImage: string | undefined | null): LogoSource {
  if (isSafeLogoDataUrl(customImage)) return { kind: 'image', src: customImage };
  const preset = PRESET_LOGOS.find((p) => p.id === logoId) ?? PRESET_LOGOS[0];
  return { kind: 'preset', logo: preset };
}

/** The logo as markup text (for print layouts); the uploaded image only as an <img> of a checked data URL. */
export function getLogoSvg(logoId: string | undefined | null, customImage: string | undefined | null): string {
  const source = resolveLogo(logoId, customImage);
  if (source.kind === 'image') {
    const src = source.src.replace(/"/g, '&quot;');
    return `<img src="${src}" alt="Company Logo" style="max-height: 100%; max-width: 100%; object-fit: contain;" />`;
  }
  return source.logo.svg;
}
