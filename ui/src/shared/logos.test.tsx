import { render } from '@testing-library/react';
import CompanyLogo from './CompanyLogo';
import { getLogoSvg, PRESET_LOGOS } from './logos';

const PNG =
  'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==';
const byId = (id: string) => PRESET_LOGOS.find((p) => p.id === id)!.svg;

describe('getLogoSvg', () => {
  it('lists the six presets in order, each a 100 × 100 view box opening with its tile', () => {
    expect(PRESET_LOGOS.map((p) => p.id)).toEqual([
      'medical-cross',
      'layered-peak',
      'meridian-globe',
      'split-capsule',
      'amber-summit',
      'quad-grid',
    ]);
    for (const p of PRESET_LOGOS) {
      expect(p.svg).toMatch(/^<svg [^>]*viewBox="0 0 100 100"><rect width="100" height="100" rx="16"/);
      expect(p.svg).not.toMatch(/<svg[^>]* (width|height)=/);
    }
  });

  it.each([
    ['custom-uploaded', PNG, 'image'],
    ['quad-grid', PNG, 'image'],
    ['custom-uploaded', '', 'medical-cross'],
    ['layered-peak', '', 'layered-peak'],
    ['quad-grid', undefined, 'quad-grid'],
    ['no-such-logo', '', 'medical-cross'],
    ['', '', 'medical-cross'],
    ['custom-uploaded', 'data:image/jpg;base64,AAAA', 'medical-cross'],
    ['custom-uploaded', 'data:image/png;base64,AAAA\nBBBB', 'medical-cross'],
    ['custom-uploaded', 'data:image/png;base64,', 'medical-cross'],
    ['custom-uploaded', 'data:image/svg+xml;base64,AAAA" onerror="x', 'medical-cross'],
    ['custom-uploaded', 'data:text/html;base64,AAAA', 'medical-cross'],
    ['layered-peak', ' data:image/png;base64,AAAA', 'layered-peak'],
  ])('logo %j with image %j gives %s', (id, custom, expected) => {
    const out = getLogoSvg(id, custom);
    if (expected === 'image') {
      expect(out).toBe(
        `<img src="${custom}" alt="Company Logo" style="max-height: 100%; max-width: 100%; object-fit: contain;" />`,
      );
    } else {
      expect(out).toBe(byId(expected));
    }
  });
});

describe('CompanyLogo', () => {
  it('shows an uploaded logo only as an image element', () => {
    const { container } = render(<CompanyLogo logoId="custom-uploaded" customImage={PNG} />);
    const img = container.querySelector('img')!;
    expect(img.getAttribute('src')).toBe(PNG);
    expect(container.querySelector('svg')).toBeNull();
  });

  it('falls back to the preset drawing for an unusable image', () => {
    const { container } = render(<CompanyLogo logoId="layered-peak" customImage={'<img src=x onerror=alert(1)>'} />);
    expect(container.querySelector('img')).toBeNull();
    expect(container.querySelector('[data-logo-id="layered-peak"] svg')).not.toBeNull();
  });
});
