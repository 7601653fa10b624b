import type { Commands } from './generated/commands';
import type { PendingCommands } from './pending-commands';
import { bridgeTransport, CommandError, type EventHandler, type Transport } from './transport';

export { CommandError };
export type { BackendEvent, EventHandler } from './transport';

let transport: Transport | null = null;

function current(): Transport {
  transport ??= bridgeTransport();
  return transport;
}

// Tests put a fake back end here; the page never calls it.
export function setTransport(t: Transport | null): void {
  transport = t;
}

// Every command the interface may call: the back end's table as its build describes it, and the
// commands whose back end is not built yet.
type Known = Commands & PendingCommands;
export type CommandName = keyof Known;
export type ArgsOf<K extends CommandName> = Known[K]['args'];
export type AnswerOf<K extends CommandName> = Known[K]['answer'];

// A command without required arguments may be called without an argument object.
type ArgsParam<K extends CommandName> = Record<string, never> extends ArgsOf<K> ? [args?: ArgsOf<K>] : [args: ArgsOf<K>];

// The one door to the back end's commands: a name of the table and its typed argument object.
export function call<K extends CommandName>(cmd: K, ...args: ArgsParam<K>): Promise<AnswerOf<K>> {
  return current().invoke(cmd, (args[0] ?? {}) as Record<string, unknown>) as Promise<AnswerOf<K>>;
}

// The shell's own plugin commands ("plugin:<plugin>|<command>"), which are not in the table.
export function invokePlugin<T = unknown>(cmd: `plugin:${string}`, args: Record<string, unknown> = {}): Promise<T> {
  return current().invoke(cmd, args) as Promise<T>;
}

export type UnlistenFn = () => void;

// Registers a back-end event handler; resolves with the function that removes it.
export function listen<T = unknown>(event: string, handler: EventHandler<T>): Promise<UnlistenFn> {
  return current().subscribe(event, handler as EventHandler);
}

// Registers for as long as a view lives. The returned cleanup may run before the registration
// has finished; the handler is then removed as soon as it arrives and never called meanwhile.
export function listenWhileMounted<T = unknown>(event: string, handler: EventHandler<T>): () => void {
  let cancelled = false;
  let unlisten: UnlistenFn | null = null;
  listen<T>(event, (e) => {
    if (!cancelled) handler(e);
  }).then(
    (fn) => {
      if (cancelled) fn();
      else unlisten = fn;
    },
    () => undefined,
  );
  return () => {
    cancelled = true;
    unlisten?.();
    unlisten = null;
  };
}

// The text a view shows for a failure: the error's message, else its text.
export function errorText(e: unknown): string {
  if (e instanceof Error) return e.message;
  if (typeof e === 'string') return e;
  if (e && typeof e === 'object' && 'message' in e) return String((e as { message: unknown }).message);
  try {
    return JSON.stringify(e);
  } catch {
    return String(e);
  }
}
