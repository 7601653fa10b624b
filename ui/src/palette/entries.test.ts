import { describe, expect, it, vi } from 'vitest';
import { buildEntries, filterEntries, GROUP_ORDER, type PaletteActions } from './entries';

const actions = new Proxy({}, { get: () => vi.fn() }) as PaletteActions;
const repos = (n: number) => Array.from({ length: n }, (_, i) => ({ path: `/src/r${i}`, name: `repo-${i}`, parent: '/src' }));

describe('palette ranking', () => {
  it('shows the 24 fixed entries and the first 56 repositories without a query', () => {
    const shown = filterEntries(buildEntries({ repos: repos(100), selectedRepo: null, focusModeRepo: null }, actions), '');
    expect(shown).toHaveLength(80);
    expect(shown.filter((e) => e.id.startsWith('repo.open.'))).toHaveLength(56);
    expect(shown.some((e) => e.id.startsWith('repo.focus.') || e.id.startsWith('repo.shell.'))).toBe(false);
  });

  it('groups after capping, in the fixed group order', () => {
    const shown = filterEntries(buildEntries({ repos: repos(3), selectedRepo: '/src/r0', focusModeRepo: null }, actions), '');
    const order = [...new Set(shown.map((e) => e.group))];
    expect(order).toEqual(GROUP_ORDER.filter((g) => order.includes(g)));
    expect(shown.find((e) => e.group === 'Workbench')?.label).toBe('Pomodoro: open timer');
  });

  it('matches label, hint and group case-insensitively', () => {
    const all = buildEntries({ repos: repos(2), selectedRepo: null, focusModeRepo: null }, actions);
    const fleet = filterEntries(all, '  FLEET ');
    expect(fleet.map((e) => e.label)).toEqual([
      'Open Fleet',
      'Fetch all',
      'Pull all (fast-forward)',
      'Push all ahead',
      'Stash all dirty',
      'Pop all stashes',
      'Pipelines: view build runs and jobs',
    ]);
    expect(filterEntries(all, 'ctrl+9').map((e) => e.label)).toEqual(['Open settings']);
    expect(filterEntries(all, 'no such thing')).toEqual([]);
  });

  it('offers exit instead of entry while focus mode is on', () => {
    const labels = (focus: string | null, selected: string | null) =>
      buildEntries({ repos: [], selectedRepo: selected, focusModeRepo: focus }, actions)
        .map((e) => e.label)
        .filter((l) => l.startsWith('Focus mode'));
    expect(labels('/x', '/y')).toEqual(['Focus mode: exit']);
    expect(labels(null, '/y')).toEqual(['Focus mode: focus current repo']);
    expect(labels(null, null)).toEqual([]);
  });
});
