import type { LogEntry } from '../state/opLog';

export interface ErrorNotice {
  id: string;
  title: string;
  body: string;
  next: string;
  deadline: number;
}

const OP_NAMES: Record<string, string> = {
  commit: 'Commit',
  commit_push: 'Commit and push',
  push: 'Push',
  pull: 'Pull',
  fetch: 'Fetch',
  tag: 'Tag',
  tag_create: 'Tag',
  branch: 'Branch',
  branch_create: 'Branch',
  merge: 'Merge',
  rebase: 'Rebase',
  stash: 'Stash',
  stash_push: 'Stash',
  stash_pop: 'Stash pop',
  switch_branch: 'Switch branch',
  clone: 'Clone',
  checkout: 'Checkout',
};

export function opName(op: string): string {
  return OP_NAMES[op] ?? (op || 'Action');
}

export function shorten(text: string): string {
  const t = text.replace(/\s+/g, ' ').trim();
  return t.length > 100 ? `${t.slice(0, 97)}...` : t;
}

export const NOTICE_LIFETIME_MS = 6000;
export const NOTICE_LIMIT = 4;

// A friendly notice for a failed operation: the first rule that fits its error text.
export function noticeFor(e: LogEntry, now: number): ErrorNotice | null {
  if (e.stage !== 'error') return null;
  const raw = e.error ?? '';
  const t = raw.toLowerCase();
  if (!t.trim()) return null;
  const name = opName(e.op);
  const make = (title: string, body: string, next: string): ErrorNotice => ({
    id: `personality-${e.id}`,
    title,
    body,
    next,
    deadline: now + NOTICE_LIFETIME_MS,
  });
  const failed = `${name} did not finish.`;
  if (/connection|timeout|timed out|network/.test(t)) {
    return make(`${name} paused.`, 'The network did not respond in time.', 'Check your connection and try again.');
  }
  if (/^(orv could not|orv blocked|orv cannot)/.test(t)) {
    return make(failed, shorten(raw), 'See the operation log. This failed before Git contacted the remote.');
  }
  if (/\b(authentication failed|invalid username or password|could not read username)\b/.test(t) || /http[ /]?401/.test(t)) {
    return make(failed, 'The remote rejected the credentials we sent.', 'Refresh your token or check Settings, Forges.');
  }
  if (/conflict|merge/.test(t)) {
    return make(failed, 'There is a conflict that needs your eyes.', 'Open the conflicts pane to resolve, then continue.');
  }
  if (/permission|locked|busy/.test(t)) {
    return make(failed, 'A file or folder is locked by another process.', 'Close the other tool and run the action again.');
  }
  if (/upstream|detached/.test(t)) {
    return make(failed, 'This branch has no upstream configured.', 'Set an upstream remote and try again.');
  }
  return make(failed, shorten(raw), 'See the operation log for the full output.');
}

// Walks from the newest entry to the first one already seen, marking each seen; the new
// notices follow the shown ones (newest first) and only the last four stay.
export function collectNotices(
  log: LogEntry[],
  seen: Set<string>,
  shown: ErrorNotice[],
  now: number,
): { notices: ErrorNotice[]; added: boolean } {
  const found: ErrorNotice[] = [];
  for (const e of log) {
    if (seen.has(e.id)) break;
    seen.add(e.id);
    const n = noticeFor(e, now);
    if (n) found.push(n);
  }
  if (!found.length) return { notices: shown, added: false };
  return { notices: [...shown, ...found].slice(-NOTICE_LIMIT), added: true };
}
