import { call } from '../invoke';
import type { AppConfigInput, BatchOp } from '../generated/commands';

// Configuration, repository discovery, batches and the small application-wide commands.
export const coreCommands = {
  loadConfig: () => call('load_config'),
  saveConfig: (cfg: AppConfigInput) => call('save_config', { cfg }),
  discoverRepos: (roots: string[], extras: string[], maxDepth: number) =>
    call('discover_repos', { roots, extras, maxDepth }),
  addPath: (extra: string) => call('add_path', { extra }),
  dismissFirstRun: () => call('dismiss_first_run'),
  distributionChannel: () => call('distribution_channel'),
  telemetryRecord: (event: string, metadata: Record<string, unknown> = {}) =>
    call('telemetry_record', { event, metadata }),
  batchRun: (op: BatchOp, paths: string[]) => call('batch_run', { op, paths }),
  multiClone: (urls: string[], root: string, parallelism: number) =>
    call('multi_clone', { req: { urls, root, parallelism } }),
  activityFeed: (hours: number, limit = 200) => call('activity_feed', { req: { hours, limit } }),
  standupView: (hours: number, author: string | null = null) => call('standup_view', { req: { hours, author } }),
  focusModeSet: (repo: string | null) => call('focus_mode_set', { req: { repo } }),
  openInShell: (path: string) => call('open_in_shell', { path }),
  updaterTrace: (message: string) => call('updater_trace', { message }),
  prepareWindowsUpdateRelaunch: (version: string) => call('prepare_windows_update_relaunch', { version }),
};
