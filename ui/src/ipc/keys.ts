import type { QueryClient } from '@tanstack/react-query';

// Query keys shared between areas. A key is an array whose first element names the data;
// invalidating a prefix marks every entry under it stale ("status" alone: every repository).
export const keys = {
  config: () => ['config'] as const,
  repos: (roots: string[], extras: string[], maxDepth: number) => ['repos', roots, extras, maxDepth] as const,
  reposAll: () => ['repos'] as const,
  status: (path?: string) => (path === undefined ? (['status'] as const) : (['status', path] as const)),
  files: (path?: string) => (path === undefined ? (['files'] as const) : (['files', path] as const)),
  perRepo: (name: PerRepoKey, path: string) => [name, path] as const,
  diffPair: (path: string, file: string, staged: boolean) => ['diff-pair', path, file, staged] as const,
  repoMeta: (path: string) => ['repo-meta', path] as const,
  repoMetaBulk: (paths: string[]) => ['repo-meta', 'bulk', paths.join('|')] as const,
  workspaceStore: () => ['workspace', 'store'] as const,
  workspace: () => ['workspace'] as const,
  smartFilters: () => ['smart-filters'] as const,
  notifications: () => ['notifications', 'active'] as const,
  aiProviders: () => ['ai-providers'] as const,
  hotkeySlots: () => ['w4b', 'hotkey-slots'] as const,
  focusMode: () => ['focus-mode'] as const,
  activity: (hours: number) => ['activity', hours] as const,
  forgeAccounts: () => ['multiforge', 'accounts'] as const,
  forgeExpiring: () => ['multiforge', 'expiring'] as const,
};

export type PerRepoKey =
  | 'branches'
  | 'tags'
  | 'stashes'
  | 'refs'
  | 'submodules'
  | 'lfs'
  | 'log'
  | 'merge-state'
  | 'conflict-files'
  | 'mrs';

// What an operation on one repository makes stale: its status, and its file lists when the
// working tree may have changed.
export function invalidateRepo(qc: QueryClient, path: string, opts: { files?: boolean } = {}): Promise<void> {
  const jobs = [qc.invalidateQueries({ queryKey: keys.status(path) })];
  if (opts.files) jobs.push(qc.invalidateQueries({ queryKey: keys.files(path) }));
  return Promise.all(jobs).then(() => undefined);
}

export function invalidateAllStatuses(qc: QueryClient): Promise<void> {
  return qc.invalidateQueries({ queryKey: keys.status() });
}
