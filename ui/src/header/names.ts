// Small derivations of the header tools: clone targets, workspace and account ids.

// The folder a clone goes into: the last path component of the URL without ".git".
export function folderNameFromUrl(url: string): string {
  let s = url.trim().replace(/[\\/]+$/, '');
  const scp = /^[^@\s/]+@[^:\s/]+:(.*)$/.exec(s);
  const scheme = /^[a-z][a-z0-9+.-]*:\/\/(?:[^@/]*@)?[^/]+\/(.*)$/i.exec(s);
  if (scheme) s = scheme[1];
  else if (scp) s = scp[1];
  s = s.replace(/\.git$/i, '');
  const parts = s.split(/[\\/]/);
  return parts[parts.length - 1] ?? '';
}

// Parent without trailing separators, then "\" when the parent only uses backslashes, else "/".
export function cloneTarget(parent: string, folder: string): string {
  const p = parent.replace(/[\\/]+$/, '');
  const sep = p.includes('\\') && !p.includes('/') ? '\\' : '/';
  return `${p}${sep}${folder}`;
}

export function isCloneUrl(url: string): boolean {
  return /^(https?:\/\/|ssh:\/\/|git@)/.test(url);
}

// A pasted text that is nothing but a git address.
export function isPastedGitUrl(text: string): boolean {
  const t = text.trim();
  if (/\s/.test(t)) return false;
  return /^https?:\/\/\S+$/.test(t) || /^git@[^\s:]+:\S+$/.test(t) || /^ssh:\/\/git@\S+$/.test(t);
}

export function isPastedCommitId(text: string): boolean {
  return /^[0-9a-fA-F]{7,40}$/.test(text.trim());
}

export function workspaceId(name: string, now = Date.now()): string {
  const id = name
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, '-')
    .replace(/^-+|-+$/g, '')
    .slice(0, 48);
  return id || `ws-${now}`;
}

export function forgeAccountId(provider: string, host: string, username: string): string {
  return `${provider}-${host.replace(/[^A-Za-z0-9]+/g, '-')}-${username}`.toLowerCase();
}

export function clampParallelism(value: string | number): number {
  const n = typeof value === 'number' ? value : Number.parseInt(value, 10);
  if (!Number.isFinite(n)) return 1;
  return Math.min(8, Math.max(1, Math.trunc(n)));
}

export const WORKSPACE_COLORS = ['#22c55e', '#3b82f6', '#a855f7', '#ec4899', '#f97316', '#eab308', '#06b6d4', '#94a3b8'];
