import { call } from '../invoke';

// Repository commands the frame and the deep links use; the Workbench adds the rest.
export const repoCommands = {
  repoStatus: (path: string) => call('repo_status', { path }),
  repoFiles: (path: string) => call('repo_files', { path }),
  repoFetch: (path: string) => call('repo_fetch', { path }),
  repoPull: (path: string, opts = { ff_only: false, rebase: false }) => call('repo_pull', { path, opts }),
  smartPush: (path: string) => call('smart_push', { path }),
  repoStashPush: (path: string, message: string | null = null, includeUntracked = true) =>
    call('repo_stash_push', { path, message, includeUntracked }),
  repoRunRaw: (path: string, args: string[]) => call('repo_run_raw', { path, args }),
  repoStage: (path: string, files: string[]) => call('repo_stage', { path, files }),
  repoDiscard: (path: string, files: string[]) => call('repo_discard', { path, files }),
  gitClone: (url: string, destination: string, branch: string | null = null, shallow = false) =>
    call('git_clone', { req: { url, destination, branch, shallow } }),
  gitInit: (destination: string, initialBranch: string | null = null) =>
    call('git_init', { req: { destination, initial_branch: initialBranch } }),
};
