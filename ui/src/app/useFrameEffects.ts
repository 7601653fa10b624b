import { useQueryClient } from '@tanstack/react-query';
import { useEffect } from 'react';
import { alert, confirm } from '../components/dialogs';
import { distributionChannel } from '../ipc/channel';
import { client } from '../ipc/client';
import { routeDeepLink } from '../ipc/deepLink';
import { listenWhileMounted } from '../ipc/invoke';
import { invalidateAllStatuses, invalidateRepo } from '../ipc/keys';
import { shell } from '../ipc/shell';
import { isValidAction, recordAction } from '../ipc/telemetry';
import type { BatchProgressPayload } from '../ipc/types';
import { nextFrame, onWindowEvent, openTabNextFrame, sendWindowEvent } from '../ipc/windowEvents';
import { applyRestore, readContext, saveContext } from '../state/context';
import { newLogId } from '../state/opLog';
import { useRepos } from '../state/repoData';
import { readKey, storageKeys, writeKey } from '../state/storage';
import { STATUS_FILTERS, ui, uiStore, useUi, type StatusFilter } from '../state/store';
import { BUILD_INFO, CHANNEL_ATTRIBUTE, windowTitle } from './buildInfo';

const MCP_TABS = ['changes', 'history', 'branches', 'stashes', 'mrs'];

// The tab the context saver remembers: the last one any view asked to open.
let lastTab: string | null = null;

export function useFrameEffects(startRepo: string | null, configDone: boolean) {
  const qc = useQueryClient();
  const { repos } = useRepos();
  const config = useUi((s) => s.config);

  // Interface state for the MCP bridge: sent on every change of the published fields.
  useEffect(() => {
    const publish = () => {
      const s = ui();
      const selectedName = repos.find((r) => r.path === s.selectedRepo)?.name ?? null;
      client
        .mcpPublishState({
          view: s.view,
          selected_repo: s.selectedRepo,
          selected_repo_name: selectedName,
          current_tab: null,
          search: s.search,
          status_filter: s.statusFilter,
          log_open: s.logOpen,
          settings_open: s.settingsOpen,
          help_open: s.helpOpen,
          palette_open: s.paletteOpen,
          batch_running: s.batchRunning,
        })
        .catch(() => undefined);
    };
    publish();
    return uiStore().subscribe((s, prev) => {
      if (
        s.view !== prev.view ||
        s.selectedRepo !== prev.selectedRepo ||
        s.search !== prev.search ||
        s.statusFilter !== prev.statusFilter ||
        s.logOpen !== prev.logOpen ||
        s.settingsOpen !== prev.settingsOpen ||
        s.helpOpen !== prev.helpOpen ||
        s.paletteOpen !== prev.paletteOpen ||
        s.batchRunning !== prev.batchRunning
      )
        publish();
    });
  }, [repos]);

  // The newest log entry for the MCP bridge, once at start and on every change.
  useEffect(() => {
    const send = (log: ReturnType<typeof ui>['log']) => {
      const e = log[0];
      if (!e) return;
      client
        .mcpPublishLogEntry({ ...e, ts: Math.floor(e.ts / 1000) })
        .catch(() => undefined);
    };
    send(ui().log);
    return uiStore().subscribe((s, prev) => {
      if (s.log !== prev.log && s.log.length) send(s.log);
    });
  }, []);

  // Usage events: route and tab changes, and clicks on elements that name an action.
  useEffect(() => {
    const unsub = uiStore().subscribe((s, prev) => {
      if (s.shellRoute !== prev.shellRoute) recordAction(`nav.${s.shellRoute}`);
      if (s.dashboardTab !== prev.dashboardTab) recordAction(`dash.${s.dashboardTab}`);
    });
    const onClick = (e: MouseEvent) => {
      const el = (e.target as Element | null)?.closest?.('[data-orv-action]');
      const action = el?.getAttribute('data-orv-action');
      if (action && isValidAction(action)) recordAction(action);
    };
    window.addEventListener('click', onClick, true);
    return () => {
      unsub();
      window.removeEventListener('click', onClick, true);
    };
  }, []);

  // Batches report each repository, then their end.
  useEffect(() => {
    const offProgress = listenWhileMounted<BatchProgressPayload>('batch::progress', ({ payload: p }) => {
      if (!p || (p.stage !== 'done' && p.stage !== 'error')) return;
      const s = ui();
      s.tickBatch(p.name, p.stage === 'error');
      s.pushLog({
        id: newLogId(p.path),
        ts: Date.now(),
        repo: p.name,
        op: p.op,
        stage: p.stage,
        stdout: p.stdout ?? '',
        stderr: p.stderr ?? '',
        exit_code: p.exit_code ?? null,
        error: p.error ?? null,
      });
      void invalidateRepo(qc, p.path);
    });
    const offDone = listenWhileMounted('batch::done', () => {
      ui().endBatch();
      void invalidateAllStatuses(qc);
    });
    return () => {
      offProgress();
      offDone();
    };
  }, [qc]);

  // Requests of the MCP bridge; values outside the known sets are ignored.
  useEffect(() => {
    const offs = [
      listenWhileMounted<{ path?: string }>('mcp::open_repo', ({ payload }) => {
        if (payload?.path) ui().setSelectedRepo(payload.path);
      }),
      listenWhileMounted<{ tab?: string }>('mcp::open_tab', ({ payload }) => {
        if (payload?.tab && MCP_TABS.includes(payload.tab)) sendWindowEvent('orv:open_tab', { tab: payload.tab });
      }),
      listenWhileMounted<{ filter?: string }>('mcp::set_filter', ({ payload }) => {
        if (payload?.filter && (STATUS_FILTERS as string[]).includes(payload.filter))
          ui().set({ statusFilter: payload.filter as StatusFilter });
      }),
    ];
    return () => offs.forEach((off) => off());
  }, []);

  // orv:// links handed over by a second start or the file manager.
  useEffect(
    () =>
      listenWhileMounted<string>('orv://deep-link', ({ payload }) => {
        void routeDeepLink(payload, {
          api: client,
          qc,
          selectRepo: (path) => ui().setSelectedRepo(path),
          openClone: (destination, url) =>
            ui().setCloneDialogOpen(true, { defaultDestination: destination, defaultUrl: url }),
          openSettings: () => ui().setSettingsOpen(true),
          openHelp: () => ui().setHelpOpen(true),
          alert,
          confirm,
          nextFrame,
          emit: sendWindowEvent,
        });
      }),
    [qc],
  );

  // The channel attribute and the window title.
  useEffect(() => {
    document.documentElement.dataset.orvChannel = CHANNEL_ATTRIBUTE;
    void distributionChannel();
    shell.appVersion().then(
      (version) => {
        const title = windowTitle(typeof version === 'string' && version ? version : BUILD_INFO.version);
        document.title = title;
        shell.setWindowTitle(title).catch(() => undefined);
      },
      () => undefined,
    );
  }, []);

  // Once the configuration has been answered (or has failed): restore the saved context; a
  // window opened for one repository opens that repository instead.
  useEffect(() => {
    if (!configDone) return;
    if (startRepo) {
      ui().setSelectedRepo(startRepo);
      return;
    }
    const plan = readContext();
    if (plan)
      applyRestore(plan, {
        setSelectedRepo: (p) => ui().setSelectedRepo(p),
        setShellRoute: (r) => ui().setShellRoute(r),
        setLastTab: (t) => {
          lastTab = t;
        },
        openTabNextFrame: (t) => void openTabNextFrame(t),
      });
  }, [configDone, startRepo]);

  // Context saving and the tab tracker.
  useEffect(() => {
    const offTab = onWindowEvent<{ tab?: string }>('orv:open_tab', (d) => {
      if (typeof d.tab === 'string' && d.tab) {
        lastTab = d.tab;
        const s = ui();
        saveContext({ selectedRepo: s.selectedRepo, view: s.view, shellRoute: s.shellRoute, tab: lastTab });
      }
    });
    const unsub = uiStore().subscribe((s, prev) => {
      if (s.selectedRepo !== prev.selectedRepo || s.view !== prev.view || s.shellRoute !== prev.shellRoute)
        saveContext({ selectedRepo: s.selectedRepo, view: s.view, shellRoute: s.shellRoute, tab: lastTab });
    });
    return () => {
      offTab();
      unsub();
    };
  }, []);

  // Sidebar density: read, written back, reflected on <html>.
  useEffect(() => {
    const density = readKey(storageKeys.sidebarDensity) === 'slim' ? 'slim' : 'normal';
    writeKey(storageKeys.sidebarDensity, density);
    if (density === 'slim') document.documentElement.setAttribute('data-sidebar-density', 'slim');
    else document.documentElement.removeAttribute('data-sidebar-density');
  }, []);

  // Experience level; anything but the three known answers keeps "default".
  useEffect(() => {
    client.modeKey().then(
      (mode) => {
        if (mode === 'beginner' || mode === 'default' || mode === 'pro') ui().set({ orvMode: mode });
      },
      () => undefined,
    );
  }, []);

  return config;
}
