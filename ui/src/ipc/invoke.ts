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

export interface InvokeOptions {
  headers?: Record<string, string>;
}

// The one door to the back end: a command name and its camelCase argument object.
export function invoke<T = unknown>(cmd: string, args: Record<string, unknown> = {}, _options?: InvokeOptions): Promise<T> {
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
