import type { LogEntry } from '../state/opLog';
import { readJson, storageKeys, writeKey } from '../state/storage';

export interface Tally {
  commits: number;
  pushes: number;
  tags: number;
  pushedBranches: Record<string, string[]>;
  lastSeenLogId: string | null;
}

export const EMPTY_TALLY: Tally = { commits: 0, pushes: 0, tags: 0, pushedBranches: {}, lastSeenLogId: null };

export function loadTally(): Tally {
  const stored = readJson<Partial<Tally>>(storageKeys.celebrateTally);
  if (!stored || typeof stored !== 'object') return { ...EMPTY_TALLY, pushedBranches: {} };
  return { ...EMPTY_TALLY, pushedBranches: {}, ...stored };
}

export function saveTally(t: Tally): void {
  writeKey(storageKeys.celebrateTally, JSON.stringify(t));
}

// 1, every power of ten, and 50, 500, 5000.
export function isMilestone(n: number): boolean {
  if (n === 1 || n === 50 || n === 500 || n === 5000) return true;
  if (n < 10) return false;
  let x = n;
  while (x % 10 === 0) x /= 10;
  return x === 1;
}

const COMMIT_MESSAGES: Record<number, string> = {
  1: 'First commit. Welcome.',
  10: '10 commits. Warming up.',
  50: '50 commits. Habit forming.',
  100: '100 commits. Three figures.',
  500: '500 commits. Quietly serious.',
  1000: '1000 commits. Legend.',
  10000: '10000 commits. Unstoppable.',
};

export function commitMilestoneMessage(n: number): string {
  return COMMIT_MESSAGES[n] ?? `${n} commits. Keep going.`;
}

// The branch a push output names: the target of "src -> dst", else the name after refs/heads/.
export function pushedBranch(stdout: string, stderr: string): string | null {
  for (const text of [stdout, stderr]) {
    if (!text) continue;
    const pair = /[A-Za-z0-9_./-]+\s+->\s+([A-Za-z0-9_./-]+)/.exec(text);
    if (pair) return pair[1];
    const head = /refs\/heads\/([A-Za-z0-9_./-]+)/.exec(text);
    if (head) return head[1];
  }
  return null;
}

const counts = (e: LogEntry) => e.stage === 'done' && (e.exit_code === null || e.exit_code === 0);

// Counts the entries newer than the last one seen (oldest first) and says what to celebrate.
export function celebrate(log: LogEntry[], tally: Tally): { tally: Tally; messages: string[] } {
  const newest = log[0];
  if (!newest || newest.id === tally.lastSeenLogId) return { tally, messages: [] };
  const seenAt = tally.lastSeenLogId === null ? -1 : log.findIndex((e) => e.id === tally.lastSeenLogId);
  const fresh = (seenAt >= 0 ? log.slice(0, seenAt) : log).slice().reverse();
  const t: Tally = { ...tally, pushedBranches: { ...tally.pushedBranches } };
  const messages: string[] = [];
  for (const e of fresh) {
    if (!counts(e) || e.id === t.lastSeenLogId) continue;
    t.lastSeenLogId = e.id;
    if (e.op === 'commit' || e.op === 'commit_push') {
      t.commits += 1;
      if (isMilestone(t.commits)) messages.push(commitMilestoneMessage(t.commits));
    }
    if (e.op === 'push' || e.op === 'commit_push') {
      t.pushes += 1;
      const branch = pushedBranch(e.stdout, e.stderr);
      if (branch) {
        const known = t.pushedBranches[e.repo] ?? [];
        if (!known.includes(branch)) {
          t.pushedBranches[e.repo] = [...known, branch];
          messages.push(`First push of ${branch}. Send it.`);
        }
      }
    }
    if (e.op === 'tag' || e.op === 'tag_create') {
      t.tags += 1;
      if (t.tags === 1) messages.push('First tag. The releases are coming.');
      else if (isMilestone(t.tags)) messages.push(`${t.tags} tags. Shipped is the new started.`);
    }
  }
  return { tally: t, messages };
}
