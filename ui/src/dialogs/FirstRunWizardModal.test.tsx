import { SIGNATURE_MARKER, signatoryName } from '../shared/settings';
import { prefillWizard, wizardWrites, type WizardFields } from './FirstRunWizardModal';

const DRAWN = 'data:image/png;base64,iVBORw0KGgo=';
const OLD_DRAWN = 'data:image/png;base64,b2xk';

const FIELDS: WizardFields = {
  companyName: 'Kestrel Pharma Traders',
  urduName: '',
  businessType: 'Pharmaceutical & FMCG',
  ntn: '',
  drugLicense: 'DL-7',
  phone: '',
  address: '',
  invoiceTerms: '',
  guidelines: '',
  signature: '',
};

describe('the signatory a stored owner_signature names', () => {
  it.each([
    ['Ali Raza', 'Ali Raza'],
    ['', ''],
    [undefined, ''],
    [DRAWN, ''],
    [SIGNATURE_MARKER, ''],
  ])('%j names %j', (stored, name) => {
    expect(signatoryName(stored)).toBe(name);
  });
});

describe('finishing the wizard', () => {
  it.each([
    // Without a proprietor and nothing drawn, the marker is stored, and nothing else.
    ['no name, nothing drawn', {}, '', SIGNATURE_MARKER, undefined],
    ['a marker, drawn now', { owner_signature: SIGNATURE_MARKER }, DRAWN, DRAWN, DRAWN],
    ['an old drawing, drawn again', { owner_signature: OLD_DRAWN }, DRAWN, DRAWN, DRAWN],
    // A signatory's name typed in the settings is kept over a second run.
    ['a name, drawn now', { owner_signature: 'Ali Raza' }, DRAWN, 'Ali Raza', null],
    ['a name, nothing drawn', { owner_signature: 'Ali Raza' }, '', 'Ali Raza', undefined],
  ])('%s', (_, stored, signature, owner, extraOwner) => {
    const writes = wizardWrites({ ...FIELDS, signature }, stored);
    expect(writes.data.owner_signature).toBe(owner);
    if (extraOwner === undefined) {
      expect(writes.settings).toBeNull();
    } else {
      expect(writes.settings?.custom_signature_base64).toBe(DRAWN);
      expect(writes.settings?.owner_signature ?? null).toBe(extraOwner);
    }
  });

  it('offers the pad only a drawn signature, never a name or the marker', () => {
    expect(prefillWizard(FIELDS, { owner_signature: 'Ali Raza' }).signature).toBe('');
    expect(prefillWizard(FIELDS, { owner_signature: SIGNATURE_MARKER }).signature).toBe('');
    expect(prefillWizard(FIELDS, { owner_signature: OLD_DRAWN }).signature).toBe(OLD_DRAWN);
    expect(prefillWizard(FIELDS, { owner_signature: 'Ali Raza', signature_base64: DRAWN }).signature).toBe(DRAWN);
  });
});
