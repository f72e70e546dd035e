import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import SettingsModal from './SettingsModal';
import { Harness, flush } from '../testSupport/harness';
import { callsOf, installFakeBridge } from '../testSupport/fakeBridge';

const NETWORK = {
  mode: 'server',
  host_ip: '127.0.0.1',
  port: 7860,
  secret_token: 'NET-TEST-KEY',
  is_listening: true,
  available_ips: ['127.0.0.1'],
};

async function openOnNetworkTab() {
  const invoke = installFakeBridge({
    get_system_settings: { company_name: 'Al-Noor Pharma Distributors' },
    get_network_config: NETWORK,
    save_system_settings: true,
    save_network_config: null,
  });
  const saved = vi.fn();
  render(
    <Harness>
      <SettingsModal isOpen onClose={() => {}} onSettingsSaved={saved} />
    </Harness>,
  );
  await flush();
  fireEvent.click(screen.getByRole('tab', { name: /Network/ }));
  return { invoke, saved };
}

const portField = () => screen.getByLabelText(/^LAN Communication Port/) as HTMLInputElement;

describe('the settings dialog port', () => {
  // [typed, what the field says beside it (nothing for a number out of range)]
  it.each([
    ['99999', null],
    ['', null],
    ['0', null],
    ['80.5', 'Whole number only'],
    ['-1', 'Not a number (e.g. 1,250)'],
    ['80,5', 'Not a number (e.g. 1,250)'],
    ['80a', 'Not a number (e.g. 1,250)'],
  ])('%j is refused before anything is saved, kept as typed', async (typed, note) => {
    const { invoke, saved } = await openOnNetworkTab();
    fireEvent.change(portField(), { target: { value: typed } });
    expect(screen.queryByTestId('number-refusal')?.textContent ?? null).toBe(note);
    fireEvent.click(screen.getByText('Save Settings'));
    await screen.findByText('The LAN port must be a whole number from 1 to 65535.');
    await flush();
    expect(portField().value).toBe(typed);
    expect(callsOf(invoke, 'save_system_settings')).toEqual([]);
    expect(callsOf(invoke, 'save_network_config')).toEqual([]);
    expect(saved).not.toHaveBeenCalled();
  });

  it.each([
    ['65535', 65535],
    ['7,861', 7861],
  ])('saves the port %j as %i with the settings', async (typed, port) => {
    const { invoke, saved } = await openOnNetworkTab();
    expect(portField().value).toBe('7860');
    fireEvent.change(portField(), { target: { value: typed } });
    fireEvent.click(screen.getByText('Save Settings'));
    await waitFor(() => expect(saved).toHaveBeenCalled());
    expect(callsOf(invoke, 'save_system_settings')).toHaveLength(1);
    expect(callsOf(invoke, 'save_network_config')).toEqual([{ config: { ...NETWORK, port } }]);
  });
});

describe('the sample data purge', () => {
  it.each([
    [true, 'Sample batches, vouchers, and bills purged cleanly.'],
    [
      {
        kept: [
          { table: 'invoices', id: 1, name: 'INV-2026-0001' },
          { table: 'batches', id: 1, name: 'B-VEX1101-26' },
          { table: 'items', id: 1, name: 'VEXIME CAP 200MG' },
          { table: 'items', id: 8, name: 'ESOGARD CAP 20MG' },
          { table: 'customers', id: 1, name: 'AL-SHIFA PHARMACY' },
        ],
      },
      'Sample data purged, except these sample records your own records still use: invoice INV-2026-0001; ' +
        'batch B-VEX1101-26; items VEXIME CAP 200MG, ESOGARD CAP 20MG; customer AL-SHIFA PHARMACY.',
    ],
  ])('answered %j says %j', async (reply, text) => {
    vi.spyOn(window, 'confirm').mockReturnValue(true);
    const { invoke } = await openOnNetworkTab();
    invoke.mockImplementation(async (name) => (name === 'purge_demo_data' ? reply : null));
    fireEvent.click(screen.getByText('Purge Sample Data'));
    await screen.findByText(text);
    expect(screen.queryByText(reply === true ? 'SAMPLE RECORDS KEPT' : 'PURGE COMPLETE')).toBeNull();
  });
});

describe('an image file over 1 MiB', () => {
  const SIGNATURE = 'data:image/png;base64,c2lnbmVk';
  const LOGO = 'data:image/png;base64,bG9nbw==';

  it.each([
    ['Enterprise Info', 'input[accept="image/png,image/jpeg"]', 'custom_signature_base64', SIGNATURE, 'Signature'],
    ['Corporate Logo', 'input[accept="image/png, image/svg+xml, image/jpeg"]', 'custom_logo_base64', LOGO, 'Logo'],
  ])('chosen on %s is refused, and Save keeps what was stored', async (tab, input, key, stored, what) => {
    const invoke = installFakeBridge({
      get_system_settings: {
        custom_signature_base64: SIGNATURE,
        signature_base64: SIGNATURE,
        custom_logo_base64: LOGO,
        logo_id: 'custom-uploaded',
      },
      get_network_config: NETWORK,
      save_system_settings: true,
      save_network_config: null,
    });
    const saved = vi.fn();
    const { baseElement } = render(
      <Harness>
        <SettingsModal isOpen onClose={() => {}} onSettingsSaved={saved} />
      </Harness>,
    );
    await flush();
    fireEvent.click(screen.getByRole('tab', { name: tab }));
    const file = new File([new Uint8Array(1048577)], 'scan.png', { type: 'image/png' });
    fireEvent.change(baseElement.querySelector(input)!, { target: { files: [file] } });
    expect(await screen.findByText(`${what} file must be under 1MB in size.`)).toBeTruthy();
    await flush();
    fireEvent.click(screen.getByText('Save Settings'));
    await waitFor(() => expect(saved).toHaveBeenCalled());
    const [{ settings }] = callsOf(invoke, 'save_system_settings') as [{ settings: Record<string, string> }];
    expect(settings[key]).toBe(stored);
  });
});
