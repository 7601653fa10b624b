import { isRoute, type Route } from './routes';
import { readJson, storageKeys, writeKey } from './storage';
import type { View } from './store';

const MAX_AGE_MS = 336 * 3600 * 1000;

export interface SavedContext {
  selectedRepo: string | null;
  view: View;
  shellRoute: Route;
  tab: string | null;
}

export function saveContext(c: SavedContext, now = Date.now()): void {
  writeKey(storageKeys.context, JSON.stringify({ v: 1, ...c, savedAt: now }));
}

export interface RestorePlan {
  repo: string | null;
  route: Route | null;
  tab: string | null;
}

// What to restore from the saved context; null when it is missing, of another version,
// undated or older than 14 days. Empty strings count as absent.
export function readContext(now = Date.now()): RestorePlan | null {
  const c = readJson<Record<string, unknown>>(storageKeys.context);
  if (!c || typeof c !== 'object' || c.v !== 1) return null;
  if (typeof c.savedAt !== 'number' || !Number.isFinite(c.savedAt)) return null;
  if (now - c.savedAt > MAX_AGE_MS) return null;
  const text = (v: unknown) => (typeof v === 'string' && v !== '' ? v : null);
  const route = text(c.shellRoute);
  return { repo: text(c.selectedRepo), route: isRoute(route) ? route : null, tab: text(c.tab) };
}

export interface RestoreTarget {
  setSelectedRepo: (path: string) => void;
  setShellRoute: (route: Route) => void;
  setLastTab: (tab: string) => void;
  openTabNextFrame: (tab: string) => void;
}

// The repository first (which opens the Workbench), then the saved route, then the tab.
export function applyRestore(plan: RestorePlan, t: RestoreTarget): void {
  if (plan.repo) t.setSelectedRepo(plan.repo);
  if (plan.route) t.setShellRoute(plan.route);
  if (plan.tab) {
    t.setLastTab(plan.tab);
    t.openTabNextFrame(plan.tab);
  }
}
