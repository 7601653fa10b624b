import { invoke } from '../invoke';
import type { ActivityEvent, AppConfig, BatchOp, MultiCloneResult, RepoInfo, StandupCommit } from '../types';

// Configuration, repository discovery, batches and the small application-wide commands.
export const coreCommands = {
  loadConfig: () => invoke<AppConfig>('load_config'),
  saveConfig: (cfg: AppConfig) => invoke<unknown>('save_config', { cfg }),
  discoverRepos: (roots: string[], extras: string[], maxDepth: number) =>
    invoke<RepoInfo[]>('discover_repos', { roots, extras, maxDepth }),
  addPath: (extra: string) => invoke<AppConfig>('add_path', { extra }),
  dismissFirstRun: () => invoke<AppConfig>('dismiss_first_run'),
  distributionChannel: () => invoke<string>('distribution_channel'),
  telemetryRecord: (event: string, metadata: Record<string, unknown> = {}) =>
    invoke<unknown>('telemetry_record', { event, metadata }),
  batchRun: (op: BatchOp, paths: string[]) => invoke<unknown>('batch_run', { op, paths }),
  multiClone: (urls: string[], root: string, parallelism: number) =>
    invoke<MultiCloneResult>('multi_clone', { req: { urls, root, parallelism } }),
  activityFeed: (hours: number, limit = 200) =>
    invoke<{ events: ActivityEvent[] }>('activity_feed', { req: { hours, limit } }),
  standupView: (hours: number, author: string | null = null) =>
    invoke<{ buckets: Record<string, StandupCommit[]> }>('standup_view', { req: { hours, author } }),
  focusModeSet: (repo: string | null) => invoke<unknown>('focus_mode_set', { req: { repo } }),
  openInShell: (path: string) => invoke<unknown>('open_in_shell', { path }),
  updaterTrace: (message: string) => invoke<unknown>('updater_trace', { message }),
  prepareWindowsUpdateRelaunch: (version: string) => invoke<unknown>('prepare_windows_update_relaunch', { version }),
};
