import { describe, expect, it } from 'vitest';
import { renderHook } from '@testing-library/react';
import { useLatestLoad } from './useLatestLoad';

function deferred<T>() {
  let resolve!: (v: T) => void;
  let reject!: (e: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

describe('useLatestLoad', () => {
  it('a newer load ends an older one whose reply comes late', async () => {
    const { result } = renderHook(() => useLatestLoad());
    const seen: string[] = [];
    const older = deferred<string>();
    const newer = deferred<string>();
    const first = result.current(async (read) => {
      seen.push(await read(older.promise));
      seen.push('after older');
    });
    const second = result.current(async (read) => {
      seen.push(await read(newer.promise));
    });
    newer.resolve('newer');
    await second;
    older.resolve('older');
    await first;
    expect(seen).toEqual(['newer']);
  });

  it('the first failed read ends the load and keeps what was read', async () => {
    const { result } = renderHook(() => useLatestLoad());
    const seen: string[] = [];
    await result.current(async (read) => {
      seen.push(await read(Promise.resolve('items')));
      seen.push(await read(Promise.reject(new Error('no database'))));
      seen.push('never');
    });
    expect(seen).toEqual(['items']);
  });
});
