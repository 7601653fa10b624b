// How commands and events travel. The program serves the page from a loopback bridge: a
// command is one POST /invoke with the launch token in its x-orv-token header, and events
// arrive on one server-sent event stream, whose URL carries the token (an event source sends
// no headers of its own). Tests swap in a transport of their own.

import { launchToken } from './launchToken';

export interface BackendEvent<T = unknown> {
  event: string;
  id: number;
  payload: T;
}

export type EventHandler<T = unknown> = (event: BackendEvent<T>) => void;

export interface Transport {
  invoke(cmd: string, args: Record<string, unknown>): Promise<unknown>;
  // Registers a handler and resolves once it is live; the returned function removes it.
  subscribe(event: string, handler: EventHandler): Promise<() => void>;
}

// A rejected command: its message is the back end's error text, already redacted there.
export class CommandError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'CommandError';
  }
}

interface InvokeAnswer {
  ok: boolean;
  value?: unknown;
  error?: unknown;
}

function answerError(error: unknown): string {
  if (typeof error === 'string') return error;
  if (error && typeof error === 'object' && 'message' in error) return String((error as { message: unknown }).message);
  return JSON.stringify(error ?? 'unknown error');
}

export function bridgeTransport(base = '', token: () => string | null = launchToken): Transport {
  let source: EventSource | null = null;
  let nextId = 1;
  const stream = () => {
    // One stream for the page's life; EventSource reconnects by itself when the program restarts it.
    if (!source) {
      source = new EventSource(`${base}/events?token=${encodeURIComponent(token() ?? '')}`);
      // The stream's state on <html>, so a look (or a test) can tell whether events can arrive.
      const mark = (state: string) => {
        if (typeof document !== 'undefined') document.documentElement.dataset.orvEvents = state;
      };
      source.addEventListener('open', () => mark('open'));
      source.addEventListener('error', () => mark('reconnecting'));
    }
    return source;
  };
  return {
    async invoke(cmd, args) {
      const res = await fetch(`${base}/invoke`, {
        method: 'POST',
        credentials: 'omit',
        headers: { 'content-type': 'application/json', 'x-orv-token': token() ?? '' },
        body: JSON.stringify({ cmd, args }),
      });
      if (!res.ok) {
        const text = (await res.text().catch(() => '')).trim();
        throw new CommandError(text || `HTTP ${res.status}`);
      }
      const answer = (await res.json()) as InvokeAnswer;
      if (!answer.ok) throw new CommandError(answerError(answer.error));
      return answer.value ?? null;
    },
    async subscribe(event, handler) {
      const es = stream();
      const listener = (e: MessageEvent<string>) => {
        let payload: unknown = null;
        try {
          payload = e.data === '' ? null : JSON.parse(e.data);
        } catch {
          payload = e.data;
        }
        handler({ event, id: nextId++, payload });
      };
      es.addEventListener(event, listener as EventListener);
      return () => es.removeEventListener(event, listener as EventListener);
    },
  };
}
