// The first reads of the page a document opens on, asked by the document's entry script before the
// frame renders for the first time: the host answers while React builds the frame, instead of
// after it. Each early reply is handed once, to the page's first mount, when it asks for the same
// command with the same arguments; what that mount does not take is dropped then, so a later mount
// (the page opened again from the menu) reads afresh.
import type { ArgsParam, CommandName, CommandReply } from './commands';
import { cacheKey, invokeCommand, isDesktopShell } from './invokeCommand';

const early = new Map<string, Promise<unknown>>();

/** Asks the host now, in the shell only (outside it the pages' fixed replies need no head start). */
export function askEarly<N extends CommandName>(name: N, ...[args]: ArgsParam<N, never>): void {
  if (!isDesktopShell()) return;
  const reply = invokeCommand(name, ...([args ?? {}] as ArgsParam<N, never>));
  reply.catch(() => {}); // a failure not taken is nobody's to report; the taker sees it
  early.set(cacheKey(name, args ?? {}), reply);
}

/** The early reply of this very call when one is waiting, else the call asked now. */
export function readEarly<N extends CommandName>(name: N, ...[args]: ArgsParam<N, never>): Promise<CommandReply<N>> {
  const key = cacheKey(name, args ?? {});
  const reply = early.get(key);
  if (reply) {
    early.delete(key);
    return reply as Promise<CommandReply<N>>;
  }
  return invokeCommand(name, ...([args ?? {}] as ArgsParam<N, never>));
}

/** Drops the early replies not taken (called once the first page has mounted). */
export function dropEarlyReads(): void {
  early.clear();
}
