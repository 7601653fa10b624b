import { afterEach, describe, expect, it, vi } from 'vitest';
import { explainVerb } from '../palette/verbs';
import { call, listenWhileMounted, setTransport } from './invoke';
import { bridgeTransport, type EventHandler, type Transport } from './transport';

afterEach(() => {
  setTransport(null);
  vi.unstubAllGlobals();
});

describe('bridge transport', () => {
  it('posts the command and unwraps the answer or the error text', async () => {
    const fetchMock = vi.fn(async (_url: string, init: RequestInit) => {
      const { cmd } = JSON.parse(String(init.body));
      const body = cmd === 'distribution_channel' ? { ok: true, value: 'direct' } : { ok: false, error: `Command ${cmd} not found` };
      return new Response(JSON.stringify(body), { status: 200 });
    });
    vi.stubGlobal('fetch', fetchMock);
    setTransport(bridgeTransport('', () => 'launch-token'));
    await expect(call('distribution_channel')).resolves.toBe('direct');
    await expect(call('repo_status', { path: '/r' })).rejects.toThrow('Command repo_status not found');
    expect(fetchMock.mock.calls[1][0]).toBe('/invoke');
    expect(JSON.parse(String(fetchMock.mock.calls[1][1].body))).toEqual({ cmd: 'repo_status', args: { path: '/r' } });
    // The token travels in a header and never as a credential the browser would add elsewhere.
    expect(fetchMock.mock.calls[1][1].headers).toMatchObject({ 'x-orv-token': 'launch-token', 'content-type': 'application/json' });
    expect(fetchMock.mock.calls[1][1].credentials).toBe('omit');
  });

  it('opens the event stream with the token in its URL', async () => {
    const opened: string[] = [];
    class FakeSource {
      constructor(url: string) {
        opened.push(url);
      }
      addEventListener() {}
      removeEventListener() {}
    }
    vi.stubGlobal('EventSource', FakeSource);
    const transport = bridgeTransport('', () => 'a b');
    await transport.subscribe('repo::changed', () => undefined);
    await transport.subscribe('batch::done', () => undefined);
    expect(opened).toEqual(['/events?token=a%20b']);
  });

  it('turns a refused request into its text', async () => {
    vi.stubGlobal('fetch', async () => new Response('Forbidden', { status: 403 }));
    setTransport(bridgeTransport());
    await expect(call('load_config')).rejects.toThrow('Forbidden');
  });
});

describe('listeners', () => {
  it('drops events and unregisters when the view goes away before registration completes', async () => {
    let handler: EventHandler | null = null;
    let release: () => void = () => undefined;
    const removed = vi.fn();
    const transport: Transport = {
      invoke: async () => null,
      subscribe: (_e, h) => {
        handler = h;
        return new Promise((resolve) => (release = () => resolve(removed)));
      },
    };
    setTransport(transport);
    const seen = vi.fn();
    const stop = listenWhileMounted('batch::done', seen);
    stop();
    handler!({ event: 'batch::done', id: 1, payload: null });
    release();
    await Promise.resolve();
    await Promise.resolve();
    expect(seen).not.toHaveBeenCalled();
    expect(removed).toHaveBeenCalledOnce();
  });
});

describe('verb explanations', () => {
  it('asks once per verb, shares the call and remembers a failure as no answer', async () => {
    const ask = vi.fn(async () => {
      throw new Error('Command w4f_explain not found');
    });
    const [a, b] = await Promise.all([explainVerb('rebase-test', ask), explainVerb('rebase-test', ask)]);
    expect([a, b]).toEqual([null, null]);
    await explainVerb('rebase-test', ask);
    expect(ask).toHaveBeenCalledOnce();
  });
});
