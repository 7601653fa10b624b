import { createStore, useStore } from 'zustand';
import type { AppConfig } from '../ipc/types';
import { clearStoredLog, LOG_LIMIT, loadLog, loadLogState, nextLogState, saveLog, saveLogState } from './opLog';
import type { LogEntry, LogState } from './opLog';
import { ROUTE_ENTRY_TAB, type DashboardTab, type Route } from './routes';

export type View = 'dashboard' | 'detail';
export type StatusFilter = 'all' | 'dirty' | 'ahead' | 'behind' | 'clean' | 'conflicted';
export type LogFilter = 'all' | 'errors' | 'activity';
export type Theme = 'dark' | 'light' | 'high-contrast';
export type Density = 'cozy' | 'compact' | 'dense';
export type ReducedMotion = 'auto' | 'on' | 'off';
export type ColorBlindPalette = 'off' | 'deuter' | 'prot' | 'trit';
export type LayoutPreset = 'default' | 'streamer' | 'laptop' | 'big_monitor';
export type OrvMode = 'beginner' | 'default' | 'pro';

export const STATUS_FILTERS: StatusFilter[] = ['all', 'dirty', 'ahead', 'behind', 'clean', 'conflicted'];

export interface DialogState {
  kind: 'alert' | 'confirm';
  headline: string;
  explainer: string;
  dangerous?: boolean;
  confirmLabel?: string;
  cancelLabel?: string;
  resolve: (answer: boolean) => void;
}

export interface BatchProgress {
  total: number;
  done: number;
  current: string | null;
  errors: number;
}

export interface CloneDialogState {
  open: boolean;
  defaultDestination: string;
  defaultUrl: string;
}

export interface Undoable {
  id: string;
  label: string;
  expiresAt: number;
  undo: () => void;
  onExpire?: () => void;
}

export interface UiState {
  shellRoute: Route;
  view: View;
  selectedRepo: string | null;
  pendingIdeFile: string | null;
  search: string;
  statusFilter: StatusFilter;
  dashboardTab: DashboardTab;
  settingsOpen: boolean;
  helpOpen: boolean;
  paletteOpen: boolean;
  dialog: DialogState | null;
  logState: LogState;
  logOpen: boolean;
  logFilter: LogFilter;
  log: LogEntry[];
  batchRunning: string | null;
  batchProgress: BatchProgress;
  config: AppConfig | null;
  cloneDialog: CloneDialogState;
  aiSearchOpen: boolean;
  standupOpen: boolean;
  prodStandupOpen: boolean;
  pomodoroOpen: boolean;
  notificationCenterOpen: boolean;
  unseenNotificationCount: number;
  multiCloneOpen: boolean;
  activeWorkspaceId: string | null;
  workspaceManagerOpen: boolean;
  focusModeRepo: string | null;
  extensionDirectoryView: string;
  orvMode: OrvMode;
  theme: Theme;
  density: Density;
  fontScale: number;
  reducedMotion: ReducedMotion;
  dyslexiaFont: boolean;
  colorBlindPalette: ColorBlindPalette;
  layoutPreset: LayoutPreset;
  locale: string;
  timezone: string;
  customShortcuts: Record<string, string>;
  aiCommitStyle: string;
  aiCommitCustomRule: string;
  aiCommitIncludeCoAuthors: boolean;
  soundsEnabled: boolean;
  confettiTrigger: number;
  undoQueue: Undoable[];
}

export interface UiActions {
  setShellRoute: (route: Route) => void;
  setSelectedRepo: (path: string | null) => void;
  setView: (view: View) => void;
  openRepositoryFile: (repo: string, file: string) => void;
  setSettingsOpen: (open: boolean) => void;
  setHelpOpen: (open: boolean) => void;
  setPaletteOpen: (open: boolean) => void;
  setLogOpen: (open: boolean) => void;
  cycleLogState: () => void;
  setLogFilter: (filter: LogFilter) => void;
  pushLog: (entry: LogEntry) => void;
  clearLog: () => void;
  startBatch: (label: string, total: number) => void;
  tickBatch: (name: string, failed: boolean) => void;
  endBatch: () => void;
  setCloneDialogOpen: (open: boolean, options?: { defaultDestination?: string; defaultUrl?: string }) => void;
  setFontScale: (scale: number) => void;
  setShortcut: (id: string, keys: string) => void;
  clearShortcut: (id: string) => void;
  fireConfetti: () => void;
  registerUndoable: (u: Undoable) => void;
  removeUndoable: (id: string) => void;
  fireUndo: (id: string) => void;
  set: (patch: Partial<UiState>) => void;
}

export type UiStore = UiState & UiActions;

export function clampFontScale(n: number): number {
  if (!Number.isFinite(n)) return 100;
  return Math.min(200, Math.max(80, Math.round(n)));
}

export function initialUiState(logState: LogState, log: LogEntry[]): UiState {
  return {
    shellRoute: 'home',
    view: 'dashboard',
    selectedRepo: null,
    pendingIdeFile: null,
    search: '',
    statusFilter: 'all',
    dashboardTab: 'repos',
    settingsOpen: false,
    helpOpen: false,
    paletteOpen: false,
    dialog: null,
    logState,
    logOpen: logState !== 'collapsed',
    logFilter: 'all',
    log,
    batchRunning: null,
    batchProgress: { total: 0, done: 0, current: null, errors: 0 },
    config: null,
    cloneDialog: { open: false, defaultDestination: '', defaultUrl: '' },
    aiSearchOpen: false,
    standupOpen: false,
    prodStandupOpen: false,
    pomodoroOpen: false,
    notificationCenterOpen: false,
    unseenNotificationCount: 0,
    multiCloneOpen: false,
    activeWorkspaceId: null,
    workspaceManagerOpen: false,
    focusModeRepo: null,
    extensionDirectoryView: 'marketplace',
    orvMode: 'default',
    theme: 'dark',
    density: 'cozy',
    fontScale: 100,
    reducedMotion: 'auto',
    dyslexiaFont: false,
    colorBlindPalette: 'off',
    layoutPreset: 'default',
    locale: 'en',
    timezone: '',
    customShortcuts: {},
    aiCommitStyle: 'conventional_commits',
    aiCommitCustomRule: '',
    aiCommitIncludeCoAuthors: false,
    soundsEnabled: false,
    confettiTrigger: 0,
    undoQueue: [],
  };
}

const UNDO_LIMIT = 5;

// Each operation replaces its fields in one update, so no subscriber sees half a transition.
export function createUiStore(initial: UiState) {
  return createStore<UiStore>()((set, get) => ({
    ...initial,
    setShellRoute: (route) =>
      set((s) => ({
        shellRoute: route,
        settingsOpen: route === 'settings',
        view: route === 'workbench' && s.selectedRepo ? 'detail' : 'dashboard',
        dashboardTab: ROUTE_ENTRY_TAB[route] ?? s.dashboardTab,
      })),
    setSelectedRepo: (path) =>
      set((s) =>
        path
          ? { selectedRepo: path, view: 'detail', shellRoute: 'workbench', settingsOpen: false }
          : { selectedRepo: null, view: 'dashboard', shellRoute: s.shellRoute === 'workbench' ? 'fleet' : s.shellRoute },
      ),
    setView: (view) =>
      set((s) =>
        view === 'detail'
          ? { view, shellRoute: 'workbench', settingsOpen: false }
          : { view, shellRoute: s.shellRoute === 'workbench' ? 'fleet' : s.shellRoute },
      ),
    openRepositoryFile: (repo, file) => {
      set({ selectedRepo: repo, view: 'detail', pendingIdeFile: file, shellRoute: 'workbench', settingsOpen: false });
      if (typeof window !== 'undefined') window.dispatchEvent(new CustomEvent('orv:open_tab', { detail: { tab: 'ide' } }));
    },
    setSettingsOpen: (open) =>
      set((s) =>
        open
          ? { settingsOpen: true, shellRoute: 'settings' }
          : { settingsOpen: false, shellRoute: s.shellRoute === 'settings' ? 'home' : s.shellRoute },
      ),
    setHelpOpen: (helpOpen) => set({ helpOpen }),
    setPaletteOpen: (paletteOpen) => set({ paletteOpen }),
    setLogOpen: (open) => {
      const logState: LogState = open ? 'peek' : 'collapsed';
      saveLogState(logState);
      set({ logState, logOpen: open });
    },
    cycleLogState: () => {
      const logState = nextLogState(get().logState);
      saveLogState(logState);
      set({ logState, logOpen: logState !== 'collapsed' });
    },
    setLogFilter: (logFilter) => set({ logFilter }),
    pushLog: (entry) => {
      const log = [entry, ...get().log].slice(0, LOG_LIMIT);
      saveLog(log);
      set({ log });
    },
    clearLog: () => {
      clearStoredLog();
      set({ log: [] });
    },
    startBatch: (label, total) =>
      set({ batchRunning: label, batchProgress: { total, done: 0, current: null, errors: 0 } }),
    tickBatch: (name, failed) =>
      set((s) => ({
        batchProgress: {
          ...s.batchProgress,
          done: s.batchProgress.done + 1,
          current: name,
          errors: s.batchProgress.errors + (failed ? 1 : 0),
        },
      })),
    endBatch: () => set({ batchRunning: null, batchProgress: { total: 0, done: 0, current: null, errors: 0 } }),
    setCloneDialogOpen: (open, options) =>
      set((s) =>
        open
          ? {
              cloneDialog: {
                open: true,
                defaultDestination: options?.defaultDestination ?? s.cloneDialog.defaultDestination,
                defaultUrl: options?.defaultUrl ?? s.cloneDialog.defaultUrl,
              },
            }
          : { cloneDialog: { open: false, defaultDestination: '', defaultUrl: '' } },
      ),
    setFontScale: (scale) => set({ fontScale: clampFontScale(scale) }),
    setShortcut: (id, keys) => set((s) => ({ customShortcuts: { ...s.customShortcuts, [id]: keys } })),
    clearShortcut: (id) =>
      set((s) => {
        const next = { ...s.customShortcuts };
        delete next[id];
        return { customShortcuts: next };
      }),
    fireConfetti: () => set((s) => ({ confettiTrigger: s.confettiTrigger + 1 })),
    registerUndoable: (u) => {
      const queue = [...get().undoQueue, u];
      while (queue.length > UNDO_LIMIT) queue.shift()?.onExpire?.();
      set({ undoQueue: queue });
    },
    removeUndoable: (id) => set((s) => ({ undoQueue: s.undoQueue.filter((u) => u.id !== id) })),
    fireUndo: (id) => {
      const u = get().undoQueue.find((x) => x.id === id);
      set((s) => ({ undoQueue: s.undoQueue.filter((x) => x.id !== id) }));
      u?.undo();
    },
    set: (patch) => set(patch),
  }));
}

export type UiStoreApi = ReturnType<typeof createUiStore>;

// The page's one store. It is created on first use, after the start-up code has read the
// stored log state (see main.tsx), so the footer starts at its saved height.
let store: UiStoreApi | null = null;

export function uiStore(): UiStoreApi {
  store ??= createUiStore(initialUiState(loadLogState(), loadLog()));
  return store;
}

// Tests start from a fresh store.
export function resetUiStore(initial?: UiState): UiStoreApi {
  store = createUiStore(initial ?? initialUiState(loadLogState(), loadLog()));
  return store;
}

export function ui(): UiStore {
  return uiStore().getState();
}

export function useUi<T>(selector: (s: UiStore) => T): T {
  return useStore(uiStore(), selector);
}
