// orv:// links, from the single-instance hand-over or the file manager, routed to views.
import type { QueryClient } from '@tanstack/react-query';
import type { Client } from './client';
import { errorText } from './invoke';
import { invalidateRepo, keys } from './keys';

export interface DeepLink {
  route: string;
  path: string;
  destination: string;
  url: string;
  target: string;
  branch: string;
}

// Route = lower-cased host and path joined by "/", leading slashes removed; null for anything
// that is not an orv: URL.
export function parseDeepLink(raw: unknown): DeepLink | null {
  if (typeof raw !== 'string') return null;
  let u: URL;
  try {
    u = new URL(raw.trim());
  } catch {
    return null;
  }
  if (u.protocol.toLowerCase() !== 'orv:') return null;
  const host = u.host;
  const pathPart = decodeURIComponent(u.pathname).replace(/^\/+/, '').replace(/\/+$/, '');
  const route = (host && pathPart ? `${host}/${pathPart}` : host || pathPart).replace(/^\/+/, '').toLowerCase();
  const q = (name: string) => u.searchParams.get(name) ?? '';
  return {
    route,
    path: q('path'),
    destination: q('destination'),
    url: q('url'),
    target: q('target'),
    branch: q('branch'),
  };
}

// A target relative to its repository: "/" separators, case-insensitive prefix match; equal to
// the repository gives "", anything outside it stays as given (normalised).
export function relativeTarget(repo: string, target: string): string {
  const norm = (s: string) => s.replace(/\\/g, '/').replace(/\/+$/, '');
  const r = norm(repo);
  const t = norm(target);
  if (t.toLowerCase() === r.toLowerCase()) return '';
  const prefix = `${r}/`;
  if (t.toLowerCase().startsWith(prefix.toLowerCase())) return t.slice(prefix.length);
  return t;
}

export function archivePath(repo: string): string {
  const norm = repo.replace(/[\\/]+$/, '');
  const cut = Math.max(norm.lastIndexOf('/'), norm.lastIndexOf('\\'));
  const parent = cut >= 0 ? norm.slice(0, cut) : '';
  const name = (cut >= 0 ? norm.slice(cut + 1) : norm) || 'repo';
  return `${parent}/${name}.tar.gz`;
}

export type DeepLinkApi = Pick<
  Client,
  | 'gitInit'
  | 'addPath'
  | 'repoFetch'
  | 'repoPull'
  | 'smartPush'
  | 'repoStashPush'
  | 'repoRunRaw'
  | 'repoStage'
  | 'repoDiscard'
>;

export interface DeepLinkDeps {
  api: DeepLinkApi;
  qc: QueryClient;
  selectRepo: (path: string) => void;
  openClone: (destination: string, url: string) => void;
  openSettings: () => void;
  openHelp: () => void;
  alert: (headline: string, explainer: string) => Promise<void>;
  confirm: (
    headline: string,
    explainer: string,
    options: { dangerous?: boolean; confirmLabel?: string; cancelLabel?: string },
  ) => Promise<boolean>;
  nextFrame: () => Promise<void>;
  emit: (name: string, detail: Record<string, unknown>) => void;
}

const TAB_ROUTES: Record<string, string> = {
  diff: 'changes',
  status: 'changes',
  log: 'history',
  graph: 'history',
  branches: 'branches',
  refs: 'branches',
  browser: 'files',
};

// Tab followed by a window event that asks that tab to open one of its dialogs.
const TAB_DIALOG_ROUTES: Record<string, [string, string]> = {
  'branch/create': ['branches', 'orv:open_create_branch'],
  switch: ['branches', 'orv:open_switch'],
  merge: ['branches', 'orv:open_merge'],
  'tag/create': ['tags', 'orv:open_create_tag'],
  'submodule/add': ['submodules', 'orv:open_add_submodule'],
  rebase: ['history', 'orv:open_rebase'],
  resolve: ['changes', 'orv:open_resolve'],
};

export async function routeDeepLink(raw: unknown, d: DeepLinkDeps): Promise<void> {
  const link = parseDeepLink(raw);
  if (!link) return;
  const { route, path } = link;

  const openTab = async (tab: string) => {
    d.selectRepo(path);
    await d.nextFrame();
    d.emit('orv:open_tab', { tab });
  };
  // Runs a git operation after the repository view is up; its failure becomes an alert.
  const guarded = async (headline: string, work: () => Promise<void>) => {
    try {
      await work();
    } catch (e) {
      await d.alert(headline, errorText(e));
    }
  };

  switch (route) {
    case 'open':
      if (path) d.selectRepo(path);
      return;
    case 'clone':
      d.openClone(link.destination, link.url);
      return;
    case 'settings':
      d.openSettings();
      return;
    case 'help':
    case 'about':
      d.openHelp();
      return;
    case 'init':
      if (!link.destination) {
        await d.alert('Cannot initialize repo', 'No destination folder was provided.');
        return;
      }
      await guarded('Initialize repo failed', async () => {
        const created = await d.api.gitInit(link.destination, null);
        await d.api.addPath(created.path);
        d.selectRepo(created.path);
        await Promise.all([d.qc.invalidateQueries({ queryKey: keys.reposAll() }), invalidateRepo(d.qc, created.path)]);
      });
      return;
  }

  if (route in TAB_ROUTES) {
    if (path) await openTab(TAB_ROUTES[route]);
    return;
  }
  if (route === 'commit') {
    if (!path) return;
    await openTab('changes');
    await d.nextFrame();
    d.emit('orv:focus_commit', { path, branch: link.branch });
    return;
  }
  if (route in TAB_DIALOG_ROUTES) {
    if (!path) return;
    const [tab, event] = TAB_DIALOG_ROUTES[route];
    await openTab(tab);
    d.emit(event, { path });
    return;
  }

  if (!path) return;
  switch (route) {
    case 'fetch':
      d.selectRepo(path);
      await d.nextFrame();
      await guarded('Fetch failed.', async () => {
        await d.api.repoFetch(path);
        await invalidateRepo(d.qc, path);
      });
      return;
    case 'pull':
      d.selectRepo(path);
      await d.nextFrame();
      await guarded('Pull failed.', async () => {
        await d.api.repoPull(path, { ff_only: false, rebase: false });
        await invalidateRepo(d.qc, path, { files: true });
      });
      return;
    case 'push':
      d.selectRepo(path);
      await d.nextFrame();
      await guarded('Push failed.', async () => {
        await d.api.smartPush(path);
        await invalidateRepo(d.qc, path);
      });
      return;
    case 'sync':
      d.selectRepo(path);
      await d.nextFrame();
      await guarded('Sync failed.', async () => {
        await d.api.repoFetch(path);
        await d.api.repoPull(path, { ff_only: false, rebase: false });
        await d.api.smartPush(path);
        await invalidateRepo(d.qc, path, { files: true });
      });
      return;
    case 'stash':
      d.selectRepo(path);
      await d.nextFrame();
      await guarded('Stash failed.', async () => {
        await d.api.repoStashPush(path, null, true);
        await invalidateRepo(d.qc, path, { files: true });
        d.emit('orv:open_tab', { tab: 'stashes' });
      });
      return;
    case 'cleanup': {
      d.selectRepo(path);
      const yes = await d.confirm(
        'Clean untracked files?',
        'This removes ALL untracked files and directories in this repo. Files that are not staged or tracked are gone for good. Continue?',
        { dangerous: true, confirmLabel: 'Clean up', cancelLabel: 'Cancel' },
      );
      if (!yes) return;
      await guarded('Clean up failed.', async () => {
        await d.api.repoRunRaw(path, ['clean', '-fd']);
        await invalidateRepo(d.qc, path, { files: true });
        await openTab('changes');
      });
      return;
    }
    case 'add': {
      const file = relativeTarget(path, link.target);
      if (!file) {
        await d.alert('Add failed.', 'No target file was provided to stage.');
        return;
      }
      d.selectRepo(path);
      await guarded('Add failed.', async () => {
        await d.api.repoStage(path, [file]);
        await invalidateRepo(d.qc, path, { files: true });
        await openTab('changes');
      });
      return;
    }
    case 'revert': {
      const file = relativeTarget(path, link.target);
      if (!file) {
        await d.alert('Revert failed.', 'No target file was provided.');
        return;
      }
      d.selectRepo(path);
      const yes = await d.confirm(
        'Discard changes to this file?',
        `Unsaved changes to ${file} will be lost. This cannot be undone. Continue?`,
        { dangerous: true, confirmLabel: 'Discard', cancelLabel: 'Cancel' },
      );
      if (!yes) return;
      await guarded('Revert failed.', async () => {
        await d.api.repoDiscard(path, [file]);
        await invalidateRepo(d.qc, path, { files: true });
        await openTab('changes');
      });
      return;
    }
    case 'worktrees':
      d.selectRepo(path);
      await guarded('Worktrees lookup failed.', async () => {
        const out = await d.api.repoRunRaw(path, ['worktree', 'list']);
        if (out.exit_code === 0) {
          const listed =
            out.stdout.trim() ||
            'No additional worktrees. Use `git worktree add` from a terminal to create one.';
          await d.alert('Worktrees', `${listed}\n\nA full Worktrees management view is on the roadmap.`);
        } else {
          await d.alert('Worktrees', out.stderr.trim() || out.stdout.trim());
        }
      });
      return;
    case 'export': {
      d.selectRepo(path);
      const archive = archivePath(path);
      await guarded('Export failed.', async () => {
        await d.api.repoRunRaw(path, ['archive', '--format=tar.gz', '-o', archive, 'HEAD']);
        await d.alert('Export complete.', `Wrote archive to:\n${archive}`);
      });
      return;
    }
    default:
      return;
  }
}
