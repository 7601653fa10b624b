import { client } from '../ipc/client';

export interface VerbExplanation {
  topic: string;
  body: string;
  cli: string;
  destructive: boolean;
}

const v = (topic: string, body: string, cli: string, destructive = false): VerbExplanation => ({ topic, body, cli, destructive });

export const BUILT_IN_VERBS: Record<string, VerbExplanation> = {
  fetch: v('fetch', 'Pull down the latest commits, branches and tags from the remote without changing your working tree. Safe to run any time.', 'git fetch --all --prune'),
  pull: v('pull', 'Fetch from the remote and merge (or rebase) the result into your current branch. Combines fetch and merge in one step.', 'git pull'),
  push: v('push', 'Send your local commits to the remote so teammates can see them. The remote refuses if your branch has diverged from theirs.', 'git push'),
  commit: v('commit', 'Record your staged changes as a snapshot in history with a message. Commits are local until you push.', 'git commit -m "message"'),
  'commit-push': v(
    'commit then push',
    'Record your staged changes locally, then immediately send them to the remote. One click for the common pair.',
    'git commit -m "message" && git push',
  ),
  stash: v(
    'stash',
    'Set your dirty working tree aside so you can switch branches or pull a clean update. The stash sits in a stack until you pop it back.',
    'git stash push --include-untracked',
  ),
  'stash-pop': v(
    'stash pop',
    'Apply the most recent stash on top of your working tree and remove it from the stash list. Can leave you with merge conflicts.',
    'git stash pop',
  ),
  branch: v('branch', 'Create a new line of development that points at the current commit. Cheap and instant: branches are just labels for commits.', 'git switch -c new-branch-name'),
  checkout: v('checkout', 'Switch your working tree to a different branch or commit. Uncommitted changes ride along when possible, or block the switch.', 'git switch <branch>'),
  merge: v('merge', 'Combine another branch into your current one, creating a merge commit that has both as parents. Preserves history exactly.', 'git merge <branch>'),
  rebase: v(
    'rebase',
    'Replay your commits on top of another branch so history looks linear. Rewrites commit hashes, so never rebase commits you have already pushed.',
    'git rebase <upstream>',
    true,
  ),
  'cherry-pick': v('cherry-pick', 'Copy a single commit from another branch onto your current one. The new commit gets a fresh hash. Handy for porting hotfixes.', 'git cherry-pick <commit-sha>'),
  tag: v('tag', 'Stamp a name on a commit, usually for releases. Tags do not move with new commits the way branches do.', 'git tag -a v1.0.0 -m "Release 1.0.0"'),
  reset: v(
    'reset',
    'Move HEAD (and optionally the index or working tree) to a different commit. The hard flavor wipes uncommitted work permanently.',
    'git reset --soft <commit>',
    true,
  ),
  revert: v('revert', 'Create a new commit that undoes the changes of an earlier one. Safe to use on shared history because it does not rewrite anything.', 'git revert <commit>'),
  amend: v(
    'commit amend',
    'Edit the most recent commit instead of making a new one (change the message, add files, or both). Safe before push, awkward after.',
    'git commit --amend',
    true,
  ),
  'force-push': v(
    'force push',
    'Tell the remote to accept your version of history even though it diverges from theirs. Use force-with-lease so a stale local view does not stomp on teammates.',
    'git push --force-with-lease',
    true,
  ),
  clone: v('clone', 'Download a full copy of a repository (history, branches, tags) from a remote URL into a new local folder.', 'git clone <url>'),
  init: v('init', 'Turn an ordinary folder into a git repository by creating a hidden .git directory inside it. No remote yet; you add that next.', 'git init'),
  add: v('add (stage)', 'Mark a file change to be included in the next commit. Adding is reversible until you commit.', 'git add <path>'),
  unstage: v('unstage', 'Move a file change out of the staging area while keeping the file content. Undoes a previous add.', 'git restore --staged <path>'),
  discard: v(
    'discard changes',
    'Throw away uncommitted edits in your working tree and restore the file to the last committed state. Cannot be undone from git.',
    'git restore <path>',
    true,
  ),
  prune: v('prune', 'Delete local references to remote branches that no longer exist on the remote. Cleans up your branch list, does not touch real history.', 'git fetch --prune'),
  blame: v('blame', 'Show, for each line in a file, the commit that last changed it and the author. Useful when chasing down why a line exists.', 'git blame <path>'),
  diff: v('diff', 'Show the line-by-line differences between two snapshots (working tree vs index, index vs HEAD, branch vs branch, etc).', 'git diff'),
  submodule: v('submodule', 'Embed one git repository inside another at a pinned commit. Lets you depend on an external project without copying its source.', 'git submodule update --init'),
  worktree: v('worktree', 'Check out a second branch into a separate folder so you can work on two branches at once without stashing or switching.', 'git worktree add ../alt <branch>'),
  bisect: v('bisect', 'Binary-search through history to find the commit that introduced a bug. You mark each step as good or bad and git narrows it down.', 'git bisect start'),
};

// Answers for the page life: a failure is remembered as no answer, and concurrent asks share one call.
const answers = new Map<string, Promise<VerbExplanation | null>>();

export type ExplainFn = (key: string) => Promise<{ topic: string; plain_english: string; cli_equivalent: string; destructive: boolean } | null>;

export function explainVerb(verb: string, ask: ExplainFn = (k) => client.explain(k)): Promise<VerbExplanation | null> {
  let p = answers.get(verb);
  if (!p) {
    p = ask(verb).then(
      (w) => (w && typeof w === 'object' && w.topic ? { topic: w.topic, body: w.plain_english, cli: w.cli_equivalent, destructive: !!w.destructive } : null),
      () => null,
    );
    answers.set(verb, p);
  }
  return p;
}

export function clearVerbCache(): void {
  answers.clear();
}
