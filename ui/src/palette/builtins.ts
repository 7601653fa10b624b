import type { CheatSheet, ShortcutBinding, ShortcutSection } from '../ipc/types';

const b = (keys: string, label: string, category: string, context: string, advanced = false): ShortcutBinding => ({
  keys,
  label,
  category,
  context,
  advanced,
});

// Used until the back end answers with lists of its own.
export const BUILT_IN_BINDINGS: ShortcutBinding[] = [
  b('Ctrl + K', 'Open command palette', 'Navigation', 'Global'),
  b('Ctrl + J', 'Cycle operation log', 'Navigation', 'Global'),
  b('Ctrl + 1-9', 'Open app destinations', 'Navigation', 'Global'),
  b('Ctrl + `', 'Cycle operation log', 'Navigation', 'Global'),
  b('Ctrl + /', 'Open cheat-sheet popup', 'Navigation', 'Global'),
  b('?', 'Hold to show keyboard overlay', 'Navigation', 'Global'),
  b('Esc', 'Close current dialog or drawer', 'Navigation', 'Global'),
  b('Enter', 'Open selected repo', 'Repos', 'Dashboard'),
  b('R', 'Refresh selected repo status', 'Repos', 'Dashboard'),
  b('F', 'Fetch on selected repo', 'Repos', 'Dashboard'),
  b('Ctrl + Enter', 'Submit commit', 'Commit', 'Commit form'),
  b('Tab', 'AI-suggest commit message', 'Commit', 'Commit form'),
  b('Enter', 'Run search in History pane', 'History', 'History pane'),
  b('Esc', 'Clear History pane search', 'History', 'History pane'),
  b('ArrowUp', 'Previous palette result', 'Palette', 'Command palette'),
  b('ArrowDown', 'Next palette result', 'Palette', 'Command palette'),
  b('Enter', 'Run highlighted palette item', 'Palette', 'Command palette'),
  b('Alt + ArrowDown', 'Next conflict block', 'Conflicts', 'Conflict resolver'),
  b('Alt + ArrowUp', 'Previous conflict block', 'Conflicts', 'Conflict resolver'),
  b('Ctrl + Shift + R', 'Open interactive rebase dialog', 'Advanced', 'History pane', true),
  b('Ctrl + Shift + P', 'Force push with lease', 'Advanced', 'Repo detail', true),
  b('Ctrl + Shift + S', 'Open stash quick picker', 'Advanced', 'Repo detail', true),
];

export const BUILT_IN_SECTIONS: ShortcutSection[] = [
  {
    title: 'Navigation',
    items: [
      { keys: 'Ctrl + K', label: 'Command palette' },
      { keys: 'Ctrl + J', label: 'Cycle operation log' },
      { keys: 'Ctrl + `', label: 'Cycle operation log' },
      { keys: 'Ctrl + 1-9', label: 'App destinations' },
      { keys: 'Esc', label: 'Close current dialog or drawer' },
      { keys: 'Ctrl + /', label: 'Open cheat-sheet' },
      { keys: '?', label: 'Hold to show this overlay' },
    ],
  },
  {
    title: 'Repos',
    items: [
      { keys: 'Enter', label: 'Open selected repo' },
      { keys: 'R', label: 'Refresh status of selected repo' },
      { keys: 'F', label: 'Fetch on selected repo' },
    ],
  },
  {
    title: 'Commit form',
    items: [
      { keys: 'Ctrl + Enter', label: 'Submit commit' },
      { keys: 'Tab', label: 'Move between staged file and message' },
    ],
  },
];

export const BUILT_IN_CHEATSHEET: CheatSheet = {
  sections: [
    {
      title: 'Daily moves',
      entries: [
        { label: 'Check what changed', command: 'git status', explainer: 'Lists staged, unstaged, and untracked files.' },
        { label: 'Pull updates', command: 'git pull --ff-only', explainer: 'Fast-forward only; refuses to merge if your branch diverged.' },
        {
          label: 'Save work in progress',
          command: 'git stash push --include-untracked',
          explainer: 'Sets aside dirty files so you can switch branches.',
        },
        { label: 'Bring stashed work back', command: 'git stash pop', explainer: 'Re-applies the most recent stash and removes it from the stack.' },
      ],
    },
  ],
};

// Shortcut list filter: keys, label, category and context; optionally without advanced ones.
export function filterBindings(list: ShortcutBinding[], text: string, showAdvanced: boolean, category: string | null): ShortcutBinding[] {
  const q = text.trim().toLowerCase();
  return list.filter(
    (x) =>
      (showAdvanced || !x.advanced) &&
      (!category || x.category === category) &&
      (!q || [x.keys, x.label, x.category, x.context].some((f) => f.toLowerCase().includes(q))),
  );
}

export function categoriesOf(list: ShortcutBinding[]): string[] {
  return [...new Set(list.map((x) => x.category))];
}

export function filterCheatSheet(sheet: CheatSheet, text: string): CheatSheet {
  const q = text.trim().toLowerCase();
  if (!q) return sheet;
  return {
    sections: sheet.sections
      .map((s) => ({
        ...s,
        entries: s.entries.filter((e) => [e.label, e.command, e.explainer].some((f) => f.toLowerCase().includes(q))),
      }))
      .filter((s) => s.entries.length > 0),
  };
}
