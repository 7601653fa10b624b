// @vitest-environment jsdom
import { beforeEach, describe, expect, it } from 'vitest';
import { loadLog, loadLogState, type LogEntry } from './opLog';
import { applyRestore, readContext, saveContext, type RestorePlan } from './context';
import { storageKeys } from './storage';
import { initialUiState, resetUiStore } from './store';

const entry = (i: number, extra: Partial<LogEntry> = {}): LogEntry => ({
  id: `e${i}`,
  ts: i,
  repo: 'r',
  op: 'fetch',
  stage: 'done',
  stdout: '',
  stderr: '',
  exit_code: 0,
  error: null,
  ...extra,
});

beforeEach(() => localStorage.clear());

describe('store transitions', () => {
  it('closing settings returns to Home, not to the previous route', () => {
    const s = resetUiStore(initialUiState('peek', []));
    s.getState().setShellRoute('inbox');
    s.getState().setShellRoute('settings');
    expect(s.getState().settingsOpen).toBe(true);
    s.getState().setSettingsOpen(false);
    expect(s.getState().shellRoute).toBe('home');
  });

  it('clearing the repository leaves Workbench for Fleet but keeps other routes', () => {
    const s = resetUiStore(initialUiState('peek', []));
    s.getState().setSelectedRepo('/r');
    expect([s.getState().shellRoute, s.getState().view]).toEqual(['workbench', 'detail']);
    s.getState().setSelectedRepo(null);
    expect(s.getState().shellRoute).toBe('fleet');
    s.getState().setSelectedRepo('/r');
    s.getState().setShellRoute('inbox');
    s.getState().setSelectedRepo(null);
    expect([s.getState().shellRoute, s.getState().dashboardTab]).toEqual(['inbox', 'triage']);
  });

  it('cycles the log peek, expanded, collapsed and stores both keys', () => {
    const s = resetUiStore(initialUiState('peek', []));
    s.getState().cycleLogState();
    s.getState().cycleLogState();
    expect([s.getState().logState, s.getState().logOpen]).toEqual(['collapsed', false]);
    expect([localStorage.getItem(storageKeys.logState), localStorage.getItem(storageKeys.logOpen)]).toEqual(['collapsed', '0']);
    expect(document.documentElement.style.getPropertyValue('--orv-log-h')).toBe('36px');
  });

  it('keeps the newest 500 entries and cuts stored texts to 8,192 characters', () => {
    const s = resetUiStore(initialUiState('peek', []));
    for (let i = 0; i < 600; i++) s.getState().pushLog(entry(i, i === 599 ? { stderr: 'x'.repeat(10_000) } : {}));
    expect(s.getState().log).toHaveLength(500);
    expect(s.getState().log[0].stderr).toHaveLength(10_000);
    const stored = loadLog();
    expect(stored).toHaveLength(500);
    expect(stored[0].stderr).toBe(`${'x'.repeat(8192)}\n…truncated`);
    expect(stored.at(-1)?.id).toBe('e100');
  });

  it.each([
    [null, null, 'peek'],
    ['bogus', '0', 'collapsed'],
    ['bogus', null, 'peek'],
    [null, '0', 'collapsed'],
    ['expanded', '0', 'expanded'],
  ])('log state %s with legacy %s reads as %s', (state, legacy, expected) => {
    if (state !== null) localStorage.setItem(storageKeys.logState, state);
    if (legacy !== null) localStorage.setItem(storageKeys.logOpen, legacy);
    expect(loadLogState()).toBe(expected);
  });

  it('reads a malformed stored log as empty', () => {
    localStorage.setItem(storageKeys.log, '{not json');
    expect(loadLog()).toEqual([]);
  });
});

describe('saved context', () => {
  const DAY = 24 * 3600 * 1000;
  const restore = (plan: RestorePlan) => {
    const s = resetUiStore(initialUiState('peek', []));
    applyRestore(plan, {
      setSelectedRepo: s.getState().setSelectedRepo,
      setShellRoute: s.getState().setShellRoute,
      setLastTab: () => undefined,
      openTabNextFrame: () => undefined,
    });
    return s.getState();
  };

  it('ignores a context older than 14 days or of another version', () => {
    const now = 100 * DAY;
    saveContext({ selectedRepo: '/r', view: 'detail', shellRoute: 'workbench', tab: null }, now - 15 * DAY);
    expect(readContext(now)).toBeNull();
    localStorage.setItem(storageKeys.context, JSON.stringify({ v: 2, selectedRepo: '/r', savedAt: now }));
    expect(readContext(now)).toBeNull();
  });

  it('restores only the repository when the route is unknown, and opens Workbench for it', () => {
    localStorage.setItem(storageKeys.context, JSON.stringify({ v: 1, selectedRepo: '/r', shellRoute: 'moon', tab: '', savedAt: Date.now() }));
    const plan = readContext()!;
    expect(plan).toEqual({ repo: '/r', route: null, tab: null });
    expect(restore(plan)).toMatchObject({ selectedRepo: '/r', shellRoute: 'workbench', view: 'detail' });
  });

  it('keeps the repository selected while showing a saved Fleet', () => {
    expect(restore({ repo: '/r', route: 'fleet', tab: null })).toMatchObject({ selectedRepo: '/r', shellRoute: 'fleet' });
  });
});
