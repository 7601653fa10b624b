import { QueryClient } from '@tanstack/react-query';
import { describe, expect, it, vi } from 'vitest';
import { archivePath, parseDeepLink, relativeTarget, routeDeepLink, type DeepLinkApi, type DeepLinkDeps } from './deepLink';
import { CommandError } from './transport';

function harness(api: Partial<DeepLinkApi> = {}, confirmAnswer = true) {
  const calls: string[] = [];
  const fail = (name: string) => () => Promise.reject(new CommandError(`Command ${name} not found`));
  const qc = new QueryClient();
  const deps: DeepLinkDeps = {
    api: {
      gitInit: fail('git_init'),
      addPath: fail('add_path'),
      repoFetch: fail('repo_fetch'),
      repoPull: fail('repo_pull'),
      smartPush: fail('smart_push'),
      repoStashPush: fail('repo_stash_push'),
      repoRunRaw: fail('repo_run_raw'),
      repoStage: fail('repo_stage'),
      repoDiscard: fail('repo_discard'),
      ...api,
    } as DeepLinkApi,
    qc,
    selectRepo: (p) => calls.push(`select ${p}`),
    openClone: (d, u) => calls.push(`clone ${d} ${u}`),
    openSettings: () => calls.push('settings'),
    openHelp: () => calls.push('help'),
    alert: async (h, e) => void calls.push(`alert ${h} | ${e}`),
    confirm: async (h) => {
      calls.push(`confirm ${h}`);
      return confirmAnswer;
    },
    nextFrame: async () => void calls.push('frame'),
    emit: (name, detail) => calls.push(`${name} ${JSON.stringify(detail)}`),
  };
  return { deps, calls, qc };
}

describe('parseDeepLink', () => {
  it.each([
    ['orv://open?path=%2Fsrc%2Fa', 'open', '/src/a'],
    ['orv://Branch/Create?path=x', 'branch/create', 'x'],
    ['orv:help', 'help', ''],
    ['orv://submodule/add/?path=p', 'submodule/add', 'p'],
  ])('%s routes to %s', (url, route, path) => {
    expect(parseDeepLink(url)).toMatchObject({ route, path });
  });

  it.each([['https://open?path=x'], ['not a url'], [42]])('ignores %s', (raw) => {
    expect(parseDeepLink(raw)).toBeNull();
  });
});

describe('relativeTarget', () => {
  it.each([
    ['C:\\work\\repo', 'C:\\work\\repo\\src\\main.rs', 'src/main.rs'],
    ['/home/u/repo', '/HOME/U/REPO/', ''],
    ['/home/u/repo', '/elsewhere/file.txt', '/elsewhere/file.txt'],
    ['/home/u/repo/', 'docs/a.md', 'docs/a.md'],
  ])('%s + %s -> %s', (repo, target, rel) => {
    expect(relativeTarget(repo, target)).toBe(rel);
  });

  it('puts the archive beside the repository', () => {
    expect(archivePath('/home/u/repo/')).toBe('/home/u/repo.tar.gz');
  });
});

describe('routeDeepLink', () => {
  it('does nothing for open without a path or for an unknown route', async () => {
    const h = harness();
    await routeDeepLink('orv://open', h.deps);
    await routeDeepLink('orv://teleport?path=/r', h.deps);
    expect(h.calls).toEqual([]);
  });

  it('opens the branches tab and then its create dialog', async () => {
    const h = harness();
    await routeDeepLink('orv://branch/create?path=%2Fr', h.deps);
    expect(h.calls).toEqual(['select /r', 'frame', 'orv:open_tab {"tab":"branches"}', 'orv:open_create_branch {"path":"/r"}']);
  });

  it('stages the target relative to a backslash repository path', async () => {
    const repoStage = vi.fn(async () => null);
    const h = harness({ repoStage });
    await routeDeepLink(`orv://add?path=${encodeURIComponent('C:\\w\\repo')}&target=${encodeURIComponent('C:\\w\\repo\\a\\b.txt')}`, h.deps);
    expect(repoStage).toHaveBeenCalledWith('C:\\w\\repo', ['a/b.txt']);
    expect(h.calls).toContain('orv:open_tab {"tab":"changes"}');
  });

  it('refuses to stage the repository itself', async () => {
    const repoStage = vi.fn(async () => null);
    const h = harness({ repoStage });
    await routeDeepLink('orv://add?path=/r&target=%2FR%2F', h.deps);
    expect(repoStage).not.toHaveBeenCalled();
    expect(h.calls).toEqual(['alert Add failed. | No target file was provided to stage.']);
  });

  it('asks for a destination before initialising and runs nothing without one', async () => {
    const gitInit = vi.fn();
    const h = harness({ gitInit });
    await routeDeepLink('orv://init', h.deps);
    expect(gitInit).not.toHaveBeenCalled();
    expect(h.calls).toEqual(['alert Cannot initialize repo | No destination folder was provided.']);
  });

  it('reports a missing back-end command through the route headline', async () => {
    const h = harness();
    await routeDeepLink('orv://fetch?path=/r', h.deps);
    expect(h.calls.at(-1)).toBe('alert Fetch failed. | Command repo_fetch not found');
  });

  it('runs nothing when a dangerous route is declined', async () => {
    const repoRunRaw = vi.fn();
    const h = harness({ repoRunRaw }, false);
    await routeDeepLink('orv://cleanup?path=/r', h.deps);
    expect(repoRunRaw).not.toHaveBeenCalled();
    expect(h.calls).toEqual(['select /r', 'confirm Clean untracked files?']);
  });

  it('invalidates the status and files of a pulled repository only', async () => {
    const h = harness({ repoPull: async () => ({ stdout: '', stderr: '', exit_code: 0, command: 'git pull' }) });
    h.qc.setQueryData(['status', '/r'], 1);
    h.qc.setQueryData(['status', '/other'], 1);
    h.qc.setQueryData(['files', '/r'], 1);
    await routeDeepLink('orv://pull?path=/r', h.deps);
    const stale = (key: string[]) => h.qc.getQueryState(key)?.isInvalidated;
    expect([stale(['status', '/r']), stale(['files', '/r']), stale(['status', '/other'])]).toEqual([true, true, false]);
  });

  it('shows the worktree list, or the hint when there is none', async () => {
    const h = harness({ repoRunRaw: async () => ({ stdout: '  \n', stderr: '', exit_code: 0, command: 'git worktree list' }) });
    await routeDeepLink('orv://worktrees?path=/r', h.deps);
    expect(h.calls.at(-1)).toBe(
      'alert Worktrees | No additional worktrees. Use `git worktree add` from a terminal to create one.\n\nA full Worktrees management view is on the roadmap.',
    );
  });
});
