import { useQueries, useQuery } from '@tanstack/react-query';
import { client } from '../ipc/client';
import { keys } from '../ipc/keys';
import type { AppConfig, DiscoveredRepo, RepoSummary } from '../ipc/types';
import { useUi } from './store';

// The configuration is loaded once per page life and never goes stale; views that change it
// put save_config's answer into the store instead of refetching.
export function useConfigQuery() {
  return useQuery({
    queryKey: keys.config(),
    queryFn: () => client.loadConfig(),
    staleTime: Infinity,
    gcTime: Infinity,
    retry: 1,
  });
}

export function isFirstRun(config: AppConfig): boolean {
  return !config.first_run_dismissed && (config.roots ?? []).length === 0 && (config.extra_paths ?? []).length === 0;
}

// The repository list every view shares through its key; empty until the first answer.
export function useRepos() {
  const config = useUi((s) => s.config);
  const roots = config?.roots ?? [];
  const extras = config?.extra_paths ?? [];
  const maxDepth = config?.max_depth ?? 3;
  const query = useQuery({
    queryKey: keys.repos(roots, extras, maxDepth),
    queryFn: () => client.discoverRepos(roots, extras, maxDepth),
    enabled: config !== null,
    staleTime: 30_000,
  });
  return { ...query, repos: (query.data ?? []) as DiscoveredRepo[] };
}

export function refreshPeriodMs(config: AppConfig | null): number {
  const secs = config?.refresh_interval_secs;
  return Math.max(typeof secs === 'number' && secs > 0 ? secs : 60, 30) * 1000;
}

// One status query per repository, polled while the window is visible, never retried.
export function useRepoStatuses(paths: string[]): Map<string, RepoSummary> {
  const config = useUi((s) => s.config);
  const period = refreshPeriodMs(config);
  const results = useQueries({
    queries: paths.map((path) => ({
      queryKey: keys.status(path),
      queryFn: () => client.repoStatus(path),
      staleTime: period,
      refetchInterval: period,
      refetchIntervalInBackground: false,
      retry: false,
    })),
  });
  const map = new Map<string, RepoSummary>();
  results.forEach((r, i) => {
    if (r.data) map.set(paths[i], r.data);
  });
  return map;
}
