import { coreCommands } from './client/core';

const ACTION_RE = /^[a-z][a-z0-9_.-]{0,63}$/;

export function isValidAction(action: string): boolean {
  return ACTION_RE.test(action);
}

// Usage events: sent whatever the telemetry setting (the back end decides), every failure ignored.
export function recordAction(action: string): void {
  if (!isValidAction(action)) return;
  coreCommands.telemetryRecord('ui_action', { action }).catch(() => undefined);
}

export function recordEvent(event: 'app_started' | 'daily_open'): void {
  coreCommands.telemetryRecord(event, {}).catch(() => undefined);
}

export function localDate(d = new Date()): string {
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
}
