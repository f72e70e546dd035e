// The host bridge as page tests see it: a mock `invoke` on the window, answering from a table of
// replies or from a handler. The test setup removes it and empties the reply cache after each test.
import { vi, type Mock } from 'vitest';
import type { CommandName } from '../shared/commands';

export type FakeHandler = (name: string, args: Record<string, unknown>) => unknown;

/** A fixed reply, or a function of the call's arguments; a thrown value or a rejection fails the call. */
export type FakeReply = unknown | ((args: Record<string, unknown>) => unknown);

export type FakeReplies = Partial<Record<CommandName, FakeReply>>;

export type FakeInvoke = Mock<(name: string, args: Record<string, unknown>) => Promise<unknown>>;

/**
 * Installs the fake bridge and returns its `invoke` mock. Given a table, a listed command answers
 * its entry and any other command `otherwise`; given a function, every call goes to it.
 */
export function installFakeBridge(replies: FakeReplies | FakeHandler = {}, otherwise?: unknown): FakeInvoke {
  const invoke: FakeInvoke = vi.fn(async (name: string, args: Record<string, unknown>) => {
    if (typeof replies === 'function') return replies(name, args);
    if (!Object.prototype.hasOwnProperty.call(replies, name)) return otherwise;
    const reply = (replies as Record<string, FakeReply>)[name];
    return typeof reply === 'function' ? (reply as (a: Record<string, unknown>) => unknown)(args) : reply;
  });
  window.__ORVANTA__ = { invoke };
  return invoke;
}

/** The arguments of every call of one command, in call order. */
export function callsOf(invoke: FakeInvoke, name: CommandName): Record<string, unknown>[] {
  return invoke.mock.calls.filter(([n]) => n === name).map(([, args]) => args);
}
