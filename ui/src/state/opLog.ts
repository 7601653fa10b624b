import type { McpLogEntryInput } from '../ipc/types';
import { readJson, readKey, removeKey, storageKeys, writeKey } from './storage';

// The record the agents' bridge is told of (ts there in seconds, here in milliseconds), with
// every member present.
export type LogEntry = Required<McpLogEntryInput>;

export type LogState = 'peek' | 'expanded' | 'collapsed';

export const LOG_LIMIT = 500;
export const STORED_TEXT_LIMIT = 8192;
export const LOG_HEIGHTS: Record<LogState, number> = { collapsed: 36, peek: 168, expanded: 292 };

export function isErrorEntry(e: Pick<LogEntry, 'stage' | 'exit_code'>): boolean {
  return e.stage === 'error' || (e.exit_code !== null && e.exit_code !== undefined && e.exit_code !== 0);
}

export function newLogId(seed: string): string {
  return `${seed}-${Date.now()}-${Math.floor(Math.random() * 1e9)}`;
}

function cut(text: string): string {
  return text.length > STORED_TEXT_LIMIT ? `${text.slice(0, STORED_TEXT_LIMIT)}\n…truncated` : text;
}

function cutNullable(text: string | null): string | null {
  return text === null ? null : cut(text);
}

// Entries from storage may be of any shape; keep only those that look like entries.
function normalise(raw: unknown): LogEntry | null {
  if (!raw || typeof raw !== 'object') return null;
  const r = raw as Record<string, unknown>;
  if (typeof r.id !== 'string') return null;
  const text = (v: unknown) => (typeof v === 'string' ? v : '');
  return {
    id: r.id,
    ts: typeof r.ts === 'number' ? r.ts : 0,
    repo: text(r.repo),
    op: text(r.op),
    stage: text(r.stage),
    stdout: text(r.stdout),
    stderr: text(r.stderr),
    exit_code: typeof r.exit_code === 'number' ? r.exit_code : null,
    error: typeof r.error === 'string' ? r.error : null,
  };
}

export function loadLog(): LogEntry[] {
  const stored = readJson<{ v?: number; entries?: unknown[] }>(storageKeys.log);
  if (!stored || stored.v !== 1 || !Array.isArray(stored.entries)) return [];
  return stored.entries
    .map(normalise)
    .filter((e): e is LogEntry => e !== null)
    .slice(0, LOG_LIMIT);
}

export function saveLog(entries: LogEntry[]): void {
  const stored = entries.slice(0, LOG_LIMIT).map((e) => ({
    ...e,
    stdout: cut(e.stdout),
    stderr: cut(e.stderr),
    error: cutNullable(e.error),
  }));
  writeKey(storageKeys.log, JSON.stringify({ v: 1, entries: stored, savedAt: Date.now() }));
}

export function clearStoredLog(): void {
  removeKey(storageKeys.log);
}

// A valid state key wins; otherwise the legacy open key decides.
export function loadLogState(): LogState {
  try {
    const state = readKey(storageKeys.logState);
    if (state === 'peek' || state === 'expanded' || state === 'collapsed') return state;
    return readKey(storageKeys.logOpen) === '0' ? 'collapsed' : 'peek';
  } catch {
    return 'peek';
  }
}

export function saveLogState(state: LogState): void {
  writeKey(storageKeys.logState, state);
  writeKey(storageKeys.logOpen, state === 'collapsed' ? '0' : '1');
  applyLogHeight(state);
}

export function applyLogHeight(state: LogState): void {
  if (typeof document === 'undefined') return;
  document.documentElement.style.setProperty('--orv-log-h', `${LOG_HEIGHTS[state]}px`);
}

export function nextLogState(state: LogState): LogState {
  return state === 'peek' ? 'expanded' : state === 'expanded' ? 'collapsed' : 'peek';
}
