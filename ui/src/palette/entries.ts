import type { BatchOp, DiscoveredRepo } from '../ipc/types';
import { ROUTE_LABELS, ROUTES, type Route } from '../state/routes';

export type PaletteGroup = 'Navigation' | 'Fleet' | 'Repos' | 'Workbench' | 'Settings' | 'AI';

export const GROUP_ORDER: PaletteGroup[] = ['Navigation', 'Fleet', 'Repos', 'Workbench', 'Settings', 'AI'];

export interface PaletteEntry {
  id: string;
  label: string;
  hint?: string;
  group: PaletteGroup;
  icon: string;
  run: () => void;
}

export const PALETTE_LIMIT = 80;

// What the entries do; the palette view supplies these, tests supply fakes.
export interface PaletteActions {
  go: (route: Route) => void;
  batch: (label: string, op: BatchOp) => void;
  openSettings: () => void;
  cycleLog: () => void;
  manageWorkspaces: () => void;
  openNotifications: () => void;
  pipelines: () => void;
  showActivity: () => void;
  openPomodoro: () => void;
  openStandup: () => void;
  openAiStandup: () => void;
  copyEod: () => void;
  openAiSearch: () => void;
  exitFocus: () => void;
  focusRepo: (path: string) => void;
  openRepo: (path: string) => void;
  shellIn: (path: string) => void;
}

export interface PaletteContext {
  repos: DiscoveredRepo[];
  selectedRepo: string | null;
  focusModeRepo: string | null;
}

export const BATCH_ENTRIES: { id: string; label: string; hint?: string; batch: string; op: BatchOp }[] = [
  { id: 'fleet.fetch', label: 'Fetch all', hint: 'git fetch --all --prune across every repo', batch: 'fetch', op: { kind: 'fetch' } },
  {
    id: 'fleet.pull',
    label: 'Pull all (fast-forward)',
    batch: 'pull-ff',
    op: { kind: 'pull', ff_only: true, rebase: false },
  },
  {
    id: 'fleet.push',
    label: 'Push all ahead',
    batch: 'push',
    op: { kind: 'push', only_ahead: true, force: false },
  },
  {
    id: 'fleet.stash',
    label: 'Stash all dirty',
    batch: 'stash',
    op: { kind: 'stash_push', include_untracked: true },
  },
  { id: 'fleet.stash-pop', label: 'Pop all stashes', batch: 'stash-pop', op: { kind: 'stash_pop' } },
];

// Every entry in its fixed order; the per-repository ones follow the fixed ones.
export function buildEntries(ctx: PaletteContext, a: PaletteActions): PaletteEntry[] {
  const out: PaletteEntry[] = [];
  ROUTES.slice(0, 8).forEach((route, i) =>
    out.push({
      id: `nav.${route}`,
      label: `Open ${ROUTE_LABELS[route]}`,
      hint: `Ctrl+${i + 1}`,
      group: 'Navigation',
      icon: 'nav',
      run: () => a.go(route),
    }),
  );
  for (const b of BATCH_ENTRIES) {
    out.push({ id: b.id, label: b.label, hint: b.hint, group: 'Fleet', icon: 'batch', run: () => a.batch(b.batch, b.op) });
  }
  out.push(
    { id: 'settings.open', label: 'Open settings', hint: 'Ctrl+9', group: 'Settings', icon: 'settings', run: a.openSettings },
    { id: 'settings.log', label: 'Cycle operation log', hint: 'Ctrl+J', group: 'Settings', icon: 'log', run: a.cycleLog },
    {
      id: 'settings.workspaces',
      label: 'Workspace: manage workspaces',
      hint: 'create, rename, delete, reorder workspaces',
      group: 'Settings',
      icon: 'workspace',
      run: a.manageWorkspaces,
    },
    {
      id: 'settings.notifications',
      label: 'Notifications: open notification center',
      hint: 'view and dismiss alerts',
      group: 'Settings',
      icon: 'bell',
      run: a.openNotifications,
    },
    {
      id: 'fleet.pipelines',
      label: 'Pipelines: view build runs and jobs',
      hint: 'GitHub and GitLab status plus alerts',
      group: 'Fleet',
      icon: 'pipeline',
      run: a.pipelines,
    },
    {
      id: 'settings.activity',
      label: 'Activity: show in log',
      hint: 'recent ops across all repos',
      group: 'Settings',
      icon: 'activity',
      run: a.showActivity,
    },
    {
      id: 'workbench.pomodoro',
      label: 'Pomodoro: open timer',
      hint: 'start a focused work block',
      group: 'Workbench',
      icon: 'timer',
      run: a.openPomodoro,
    },
    {
      id: 'ai.standup',
      label: 'Standup: open commit view',
      hint: 'commits since yesterday by author',
      group: 'AI',
      icon: 'standup',
      run: a.openStandup,
    },
    {
      id: 'ai.standup-summary',
      label: 'Standup: AI daily summary',
      hint: 'AI-generated standup, EOD, weekly digest',
      group: 'AI',
      icon: 'ai',
      run: a.openAiStandup,
    },
    {
      id: 'ai.eod',
      label: 'EOD: copy end-of-day markdown report',
      hint: 'commits from last 24h by author to clipboard',
      group: 'AI',
      icon: 'copy',
      run: a.copyEod,
    },
    {
      id: 'ai.search',
      label: 'AI: natural-language search',
      hint: 'ask about your codebase in plain English',
      group: 'AI',
      icon: 'ai',
      run: a.openAiSearch,
    },
  );
  if (ctx.focusModeRepo) {
    out.push({
      id: 'workbench.focus-exit',
      label: 'Focus mode: exit',
      hint: 'show all repos again',
      group: 'Workbench',
      icon: 'focus',
      run: a.exitFocus,
    });
  } else if (ctx.selectedRepo) {
    const repo = ctx.selectedRepo;
    out.push({
      id: 'workbench.focus-current',
      label: 'Focus mode: focus current repo',
      hint: 'hide every other repo',
      group: 'Workbench',
      icon: 'focus',
      run: () => a.focusRepo(repo),
    });
  }
  for (const r of ctx.repos) {
    out.push({ id: `repo.open.${r.path}`, label: `Open: ${r.name}`, hint: r.path, group: 'Repos', icon: 'repo', run: () => a.openRepo(r.path) });
  }
  for (const r of ctx.repos) {
    out.push({
      id: `repo.focus.${r.path}`,
      label: `Focus mode: ${r.name}`,
      hint: 'hide every other repo',
      group: 'Workbench',
      icon: 'focus',
      run: () => a.focusRepo(r.path),
    });
  }
  for (const r of ctx.repos) {
    out.push({
      id: `repo.shell.${r.path}`,
      label: `Shell in: ${r.name}`,
      hint: 'open a terminal in this repo',
      group: 'Repos',
      icon: 'terminal',
      run: () => a.shellIn(r.path),
    });
  }
  return out;
}

// Matches by label, hint or group; the first 80 matches in entry order stay, and only then are
// they grouped (Navigation first), keeping entry order inside a group.
export function filterEntries(entries: PaletteEntry[], query: string): PaletteEntry[] {
  const q = query.trim().toLowerCase();
  const matched = (
    q
      ? entries.filter(
          (e) => e.label.toLowerCase().includes(q) || (e.hint ?? '').toLowerCase().includes(q) || e.group.toLowerCase().includes(q),
        )
      : entries
  ).slice(0, PALETTE_LIMIT);
  return GROUP_ORDER.flatMap((g) => matched.filter((e) => e.group === g));
}
