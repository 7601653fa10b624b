// @vitest-environment jsdom
import { QueryClientProvider } from '@tanstack/react-query';
import { act, type ReactNode } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, describe, expect, it } from 'vitest';
import { setLanguage } from '../../appearance/i18n';
import { setTransport } from '../../ipc/invoke';
import { createQueryClient } from '../../ipc/queryClient';
import { CommandError } from '../../ipc/transport';
import { initialUiState, resetUiStore, ui } from '../../state/store';
import { HotkeySlots } from './HotkeySlots';
import { McpApproval } from './McpApproval';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

// A back end that knows only the commands given; every other one fails as the bridge answers
// a command it does not have.
function backEnd(known: Record<string, (args: Record<string, unknown>) => unknown>) {
  const calls: string[] = [];
  setTransport({
    invoke: async (cmd, args) => {
      calls.push(cmd);
      if (!(cmd in known)) throw new CommandError(`Command ${cmd} not found`);
      return known[cmd](args);
    },
    subscribe: async () => () => undefined,
  });
  return calls;
}

let root: Root | null = null;
let host: HTMLElement | null = null;

async function render(node: ReactNode): Promise<HTMLElement> {
  host = document.body.appendChild(document.createElement('div'));
  root = createRoot(host);
  await act(async () => root!.render(<QueryClientProvider client={createQueryClient()}>{node}</QueryClientProvider>));
  return host;
}

const card = (id: string) => host!.querySelector<HTMLElement>(`[data-testid="${id}"]`)!;
// Lets the answers arrive (inside act, so their updates are applied) until the check holds.
async function settle<T>(check: () => T): Promise<T> {
  for (let round = 0; ; round++) {
    await act(() => new Promise((r) => setTimeout(r, 5)));
    try {
      return check();
    } catch (e) {
      if (round >= 400) throw e;
    }
  }
}

afterEach(() => {
  act(() => root?.unmount());
  host?.remove();
  root = null;
  setTransport(null);
  setLanguage('en');
});

describe('settings cards over a back end without their commands', () => {
  it('show an error state with the failure, retry, and translate it', async () => {
    resetUiStore(initialUiState('peek', []));
    const calls = backEnd({});
    await render(
      <>
        <HotkeySlots />
        <McpApproval />
      </>,
    );
    await settle(() => {
      expect(card('hotkey-slots').querySelector('[data-state="error"]')?.textContent).toContain(
        'Repository hotkeys could not be loaded.',
      );
      expect(card('agent-bridge').querySelector('[data-state="error"]')?.textContent).toContain(
        'The agent bridge status could not be read.',
      );
    });
    expect(card('hotkey-slots').querySelector('[data-testid="error-text"]')?.textContent).toBe(
      'Command prod_hotkey_slots_list not found',
    );
    expect(card('agent-bridge').querySelector('[data-testid="error-text"]')?.textContent).toBe(
      'Command mcp_security_status not found',
    );

    const asked = calls.filter((c) => c === 'mcp_security_status').length;
    await act(async () => card('agent-bridge').querySelector<HTMLButtonElement>('[data-state="error"] button')!.click());
    await settle(() => expect(calls.filter((c) => c === 'mcp_security_status').length).toBe(asked + 1));

    await act(async () => setLanguage('de'));
    expect(card('hotkey-slots').textContent).toContain('Die Repository-Tastenkürzel konnten nicht geladen werden.');
    expect(card('agent-bridge').textContent).toContain('Erneut versuchen');
  });

  it('say so when there is nothing to bind', async () => {
    resetUiStore(initialUiState('peek', []));
    backEnd({ prod_hotkey_slots_list: () => [] });
    await render(<HotkeySlots />);
    await settle(() => expect(card('hotkey-slots').querySelector('[data-state="empty"]')?.textContent).toContain('No repositories to bind yet.'));
  });

  it('show a binding that could not be changed instead of dropping the failure', async () => {
    resetUiStore(initialUiState('peek', []));
    ui().set({
      config: {
        roots: ['/src'],
        extra_paths: [],
        max_depth: 3,
        refresh_interval_secs: 60,
        auto_fetch: false,
        auto_fetch_interval_secs: 0,
        theme: 'dark',
        gitlab_hosts: [],
        gitlab_tokens: {},
        github_token: null,
        first_run_dismissed: true,
        forge_hosts: [],
        themes: null,
        telemetry_enabled: false,
        telemetry_installation_id: null,
      },
    });
    backEnd({ prod_hotkey_slots_list: () => [], discover_repos: () => [{ path: '/src/app', name: 'app' }] });
    await render(<HotkeySlots />);
    const select = await settle(() => {
      const s = card('hotkey-slots').querySelector<HTMLSelectElement>('select[aria-label="Slot 1"]');
      expect(s?.options.length).toBe(2);
      return s!;
    });
    await act(async () => {
      select.value = '/src/app';
      select.dispatchEvent(new Event('change', { bubbles: true }));
    });
    await settle(() =>
      expect(card('hotkey-slots').querySelector('[role="alert"]')?.textContent).toBe(
        'The hotkey could not be changed. Command prod_hotkey_slot_set not found',
      ),
    );
  });
});
