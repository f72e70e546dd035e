import { FALLBACK_BUILD_DIGEST, MAKER_SITE, fromReleaseInfo, httpsOnly, withLicense } from './settingsModel';

describe('update results', () => {
  it.each([
    [{ version: '0.1.0' }, true, '0.1.0'],
    [{ version: '0.2.0', releaseNotes: 'Faster ledgers' }, false, '0.2.0'],
    [{ version: '' }, false, '0.1.0'],
    [{}, false, '0.1.0'],
  ])('%j', (reply, latest, shown) => {
    const info = fromReleaseInfo(reply);
    expect(info.is_latest).toBe(latest);
    expect(info.latest_version).toBe(shown);
    // A published digest is shown; nothing here checked a signature.
    expect(info.signature_verified).toBe(false);
  });

  it('offers a download only at an https address', () => {
    expect(fromReleaseInfo({ version: '0.2.0', downloadUrl: 'https://cdn.example/o.exe' }).update_url).toBe(
      'https://cdn.example/o.exe',
    );
    expect(fromReleaseInfo({ version: '0.2.0' }).update_url).toBe(MAKER_SITE);
    for (const bad of ['http://cdn.example/o.exe', 'javascript:alert(1)', 'file:///tmp/o.exe', 'not a url'])
      expect(fromReleaseInfo({ version: '0.2.0', downloadUrl: bad }).update_url).toBeNull();
    expect(httpsOnly(42)).toBeNull();
    expect(fromReleaseInfo({ version: '0.2.0' }).build_hash).toBe(FALLBACK_BUILD_DIGEST);
    expect(FALLBACK_BUILD_DIGEST).toMatch(/^[0-9A-F]{64}$/);
  });
});

it('an edit of the licence number sets the whole group', () => {
  expect(withLicense({ drug_license: 'a', company_drug_license: 'b', x: 'y' }, 'DSL-1')).toEqual({
    drug_license: 'DSL-1',
    drug_license_no: 'DSL-1',
    company_drug_license: 'DSL-1',
    x: 'y',
  });
});
