import { useCallback, useRef } from 'react';

/** Hands a reply on while its load is still the latest one. */
export type ReadLatest = <T>(reply: Promise<T>) => Promise<T>;

const SUPERSEDED = Symbol('superseded');

/**
 * Runs a page's reads in turn, each through `read`. A newer load ends an older one at its next read, so
 * late replies never overwrite newer ones; the first failure ends the load and keeps what was read.
 */
export function useLatestLoad(): (steps: (read: ReadLatest) => Promise<void>) => Promise<void> {
  const latest = useRef(0);
  return useCallback(async (steps) => {
    const mine = ++latest.current;
    const read: ReadLatest = async (reply) => {
      const value = await reply;
      if (mine !== latest.current) throw SUPERSEDED;
      return value;
    };
    try {
      await steps(read);
    } catch {
      // superseded, or a read failed: keep the lists read so far
    }
  }, []);
}
