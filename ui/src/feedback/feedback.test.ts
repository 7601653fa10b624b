import { describe, expect, it } from 'vitest';
import type { LogEntry } from '../state/opLog';
import { celebrate, EMPTY_TALLY, isMilestone, pushedBranch } from './celebrate';
import { collectNotices, noticeFor, shorten } from './notices';

const entry = (id: string, extra: Partial<LogEntry> = {}): LogEntry => ({
  id,
  ts: 0,
  repo: '/r',
  op: 'commit',
  stage: 'done',
  stdout: '',
  stderr: '',
  exit_code: 0,
  error: null,
  ...extra,
});

describe('celebrations', () => {
  it.each([
    [1, true],
    [10, true],
    [49, false],
    [50, true],
    [100, true],
    [500, true],
    [5000, true],
    [5001, false],
    [20, false],
  ])('%i is a milestone: %s', (n, yes) => expect(isMilestone(n)).toBe(yes));

  it('says the milestone message for the 50th and the 5,000th commit', () => {
    const at = (commits: number) => celebrate([entry('new')], { ...EMPTY_TALLY, commits }).messages;
    expect(at(48)).toEqual([]);
    expect(at(49)).toEqual(['50 commits. Habit forming.']);
    expect(at(4999)).toEqual(['5000 commits. Keep going.']);
  });

  it('celebrates the first push of a branch once per repository', () => {
    const push = (id: string, repo = '/r') => entry(id, { op: 'push', repo, stderr: 'To host:x.git\n   1a..2b  main -> main\n' });
    const first = celebrate([push('p1')], EMPTY_TALLY);
    expect(first.messages).toEqual(['First push of main. Send it.']);
    const again = celebrate([push('p2'), push('p1')], first.tally);
    expect(again.messages).toEqual([]);
    expect(celebrate([push('p3', '/other'), push('p2'), push('p1')], again.tally).messages).toEqual(['First push of main. Send it.']);
  });

  it('counts only entries newer than the last one seen, and only successes', () => {
    const log = [entry('c3'), entry('c2', { exit_code: 1 }), entry('c1')];
    const r = celebrate(log, { ...EMPTY_TALLY, commits: 5, lastSeenLogId: 'c1' });
    expect([r.tally.commits, r.tally.lastSeenLogId]).toEqual([6, 'c3']);
  });

  it('reads the branch from a ref pair or refs/heads', () => {
    expect(pushedBranch('', ' * [new branch]      feature/x -> feature/x')).toBe('feature/x');
    expect(pushedBranch('updated refs/heads/dev', '')).toBe('dev');
    expect(pushedBranch('Everything up-to-date', '')).toBeNull();
  });
});

describe('error notices', () => {
  const failed = (error: string, op = 'push') => noticeFor(entry('x', { op, stage: 'error', error, exit_code: 1 }), 0);

  it.each([
    ['connection reset during merge', 'Push paused.', 'The network did not respond in time.'],
    ['ORV could not find the helper', 'Push did not finish.', 'ORV could not find the helper'],
    ['fatal: Authentication failed for repo', 'Push did not finish.', 'The remote rejected the credentials we sent.'],
    ['The requested URL returned error: HTTP 401', 'Push did not finish.', 'The remote rejected the credentials we sent.'],
    ['CONFLICT (content): Merge conflict in a.txt', 'Push did not finish.', 'There is a conflict that needs your eyes.'],
    ['index.lock: File exists, repository locked', 'Push did not finish.', 'A file or folder is locked by another process.'],
    ['There is no tracking information (no upstream)', 'Push did not finish.', 'This branch has no upstream configured.'],
    ['something odd', 'Push did not finish.', 'something odd'],
  ])('%s', (error, title, body) => {
    expect(failed(error)).toMatchObject({ title, body });
  });

  it('names unknown operations as given and empty ones as Action; empty errors give nothing', () => {
    expect(failed('odd', 'lfs_prune')?.title).toBe('lfs_prune did not finish.');
    expect(failed('odd', '')?.title).toBe('Action did not finish.');
    expect(failed('   ')).toBeNull();
  });

  it('shortens long errors to 97 characters and an ellipsis', () => {
    expect(shorten('a'.repeat(150))).toBe(`${'a'.repeat(97)}...`);
    expect(shorten(' a \n b ')).toBe('a b');
  });

  it('keeps the last four of six new notices and marks entries seen', () => {
    const log = Array.from({ length: 6 }, (_, i) => entry(`e${i}`, { stage: 'error', error: `boom ${i}` }));
    const seen = new Set<string>();
    const r = collectNotices(log, seen, [], 0);
    expect(r.notices.map((n) => n.id)).toEqual(['personality-e2', 'personality-e3', 'personality-e4', 'personality-e5']);
    expect(collectNotices(log, seen, r.notices, 0).added).toBe(false);
  });
});
