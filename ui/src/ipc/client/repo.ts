import { invoke } from '../invoke';
import type { GitOutput, RepoStatus } from '../types';

export interface StatusEntry {
  path: string;
  status_code: string;
  staged: boolean;
  unstaged: boolean;
  is_new: boolean;
  is_deleted: boolean;
  is_renamed: boolean;
  is_conflicted: boolean;
}

export interface StatusSummary {
  staged: StatusEntry[];
  unstaged: StatusEntry[];
  untracked: StatusEntry[];
  conflicted: StatusEntry[];
}

// Repository commands the frame and the deep links use; the Workbench adds the rest.
export const repoCommands = {
  repoStatus: (path: string) => invoke<RepoStatus>('repo_status', { path }),
  repoFiles: (path: string) => invoke<StatusSummary>('repo_files', { path }),
  repoFetch: (path: string) => invoke<GitOutput>('repo_fetch', { path }),
  repoPull: (path: string, opts = { ff_only: false, rebase: false }) => invoke<GitOutput>('repo_pull', { path, opts }),
  smartPush: (path: string) => invoke<GitOutput & { ok: boolean }>('smart_push', { path }),
  repoStashPush: (path: string, message: string | null = null, includeUntracked = true) =>
    invoke<unknown>('repo_stash_push', { path, message, includeUntracked }),
  repoRunRaw: (path: string, args: string[]) => invoke<GitOutput>('repo_run_raw', { path, args }),
  repoStage: (path: string, files: string[]) => invoke<null>('repo_stage', { path, files }),
  repoDiscard: (path: string, files: string[]) => invoke<null>('repo_discard', { path, files }),
  gitClone: (url: string, destination: string, branch: string | null = null, shallow = false) =>
    invoke<{ path: string }>('git_clone', { req: { url, destination, branch, shallow } }),
  gitInit: (destination: string, initialBranch: string | null = null) =>
    invoke<{ path: string }>('git_init', { req: { destination, initial_branch: initialBranch } }),
};
