import { useEffect, useRef, useState, type Dispatch, type SetStateAction } from 'react';
import { invokeCommand, type InvokeOptions } from './invokeCommand';
import type { SettingsMap } from './records';
import { DEFAULT_SETTINGS } from './settings';

export { DEFAULT_SETTINGS };
export type { SettingsMap };

/**
 * The stored settings, or null when they cannot be read (no settings command in this host, a
 * locked database) or the reply is no object; callers then keep what they show.
 */
export async function readSystemSettings(options?: InvokeOptions): Promise<SettingsMap | null> {
  try {
    const reply: unknown = await invokeCommand('get_system_settings', {}, options);
    return reply && typeof reply === 'object' && !Array.isArray(reply) ? (reply as SettingsMap) : null;
  } catch {
    return null;
  }
}

export interface SystemSettingsState {
  /** The defaults overlaid with the stored settings once read (and with what the page set since). */
  settings: SettingsMap;
  /** True once the first read has settled, whether it succeeded or not. */
  settled: boolean;
  /** Replaces the shown settings, e.g. after a save. */
  setSettings: Dispatch<SetStateAction<SettingsMap>>;
}

/**
 * The system settings for a component: the defaults at once, the stored values when the read
 * answers. `onRead` receives the stored settings when (and only when) the read succeeds.
 */
export function useSystemSettings(onRead?: (stored: SettingsMap) => void): SystemSettingsState {
  const [settings, setSettings] = useState<SettingsMap>(() => ({ ...DEFAULT_SETTINGS }));
  const [settled, setSettled] = useState(false);
  const onReadRef = useRef(onRead);
  onReadRef.current = onRead;

  useEffect(() => {
    let live = true;
    void readSystemSettings().then((stored) => {
      if (!live) return;
      if (stored) {
        setSettings((cur) => ({ ...cur, ...stored }));
        onReadRef.current?.(stored);
      }
      setSettled(true);
    });
    return () => {
      live = false;
    };
  }, []);

  return { settings, settled, setSettings };
}
