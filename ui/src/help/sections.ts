export interface HelpSection {
  id: string;
  title: string;
  text: string;
  keywords?: string;
}

export const HELP_SECTIONS: HelpSection[] = [
  { id: 'what', title: 'What is Orvane', text: 'Orvane is a Git client for many repositories at once: it finds the repositories under your root folders, shows their state side by side and runs everyday Git work on one or all of them.' },
  { id: 'dashboard', title: 'The dashboard', text: 'Home lists the repositories that need a decision; Fleet lists every repository with its branch, changes and ahead/behind counts. Filter them from the search box in the header.' },
  { id: 'batch', title: 'Batch operations', text: 'Fetch, pull, push or stash every repository at once from the command palette or the batch bar. Each repository reports into the operation log as it finishes.' },
  { id: 'commit', title: 'Per-repo: commit + stage flow', text: 'Open a repository in the Workbench, stage files on the Changes tab, write a message and commit. Push sends your commits to the remote.' },
  { id: 'smart-push', title: 'Smart Push: protected branches', text: 'When a remote refuses a push because the branch is protected, Orvane explains why and offers to push to a new branch and open a merge request instead.' },
  { id: 'mrs', title: 'MRs / PRs', text: 'Merge requests and pull requests of the selected repository appear on its collaboration tab once a forge account is connected.' },
  { id: 'graph', title: 'History graph', text: 'The History tab draws the commit graph and lets you search by message, author, file or commit id.' },
  { id: 'branches', title: 'Branches', text: 'Create, switch, merge and delete branches from the Branches tab. Switching with local changes stashes them for you first.' },
  { id: 'stashes', title: 'Smart stashes', text: 'Stashes get suggested names from your changes and can be applied, popped or dropped from the Stashes tab.' },
  { id: 'conflicts', title: 'Conflict resolver', text: 'During a merge or rebase, conflicted files open side by side: pick ours, theirs or both per block, then continue.' },
  { id: 'lfs', title: 'Git LFS', text: 'Large files tracked with Git LFS are listed per repository with their patterns and lock state.' },
  { id: 'settings', title: 'Settings', text: 'Settings hold your root folders, appearance, language, forge accounts, AI providers and automation. Open them with Ctrl+9 or Ctrl+,.' },
  {
    id: 'shortcuts',
    title: 'Keyboard shortcuts',
    text: 'Ctrl+1 to Ctrl+9 open the areas, Ctrl+K opens the palette, Ctrl+J cycles the log, Ctrl+/ opens the git cheat sheet and holding ? shows every shortcut.',
    keywords: 'keyboard shortcuts keys ctrl hotkeys palette log cheat sheet',
  },
  { id: 'palette', title: 'Command palette', text: 'Press Ctrl+K and type: every area, every fleet-wide action and every known repository is one Enter away.' },
  { id: 'log', title: 'Operation log', text: 'The footer keeps the last 500 Git operations with their output. Click a row for the full text; filter by errors or switch to the activity feed.' },
  { id: 'trouble', title: 'Troubleshooting', text: 'If a view shows an error, its text comes straight from Git or from the back end. Retry once; if it persists, the operation log usually has the full output.' },
  { id: 'limits', title: 'Limits + roadmap', text: 'Some Workbench tabs and areas are still being filled in; they show what is coming instead of their content.' },
  { id: 'contact', title: 'Contact us', text: 'Questions, bugs or ideas: we read every message.' },
];
