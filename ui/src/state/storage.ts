// Guarded local storage: a blocked, full or missing store reads as absent and drops writes.
export function readKey(key: string): string | null {
  try {
    return globalThis.localStorage?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

export function writeKey(key: string, value: string): boolean {
  try {
    globalThis.localStorage?.setItem(key, value);
    return globalThis.localStorage !== undefined;
  } catch {
    return false;
  }
}

export function removeKey(key: string): void {
  try {
    globalThis.localStorage?.removeItem(key);
  } catch {
    /* nothing to undo */
  }
}

export function readJson<T>(key: string): T | null {
  const raw = readKey(key);
  if (raw === null) return null;
  try {
    return JSON.parse(raw) as T;
  } catch {
    return null;
  }
}

export const storageKeys = {
  log: 'orv.operation-log.v1',
  logState: 'orv.operation-log.state.v1',
  logOpen: 'orv.operation-log.open.v1',
  context: 'orv.context.v1',
  sidebarDensity: 'orv.sidebar.density.v1',
  dailyOpen: 'orv.journey.dailyOpen',
  soundCues: 'orv.w6e.soundCues.enabled',
  celebrateTally: 'orv.celebrate.tally.v1',
  lastAction: 'orv.w6e.lastAction',
  recentActions: 'orv.w6e.recentActions',
  splitLast: 'orv.w6e.split.last',
  splitPrefix: 'orv-split:',
} as const;
