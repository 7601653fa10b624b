import type { DiscoveredRepo, RepoSummary } from '../../ipc/types';
import { ui, type StatusFilter } from '../../state/store';
import { dirtyCount } from '../../header/SideBySide';

export function matchesStatus(s: RepoSummary | undefined, filter: StatusFilter): boolean {
  if (filter === 'all') return true;
  if (!s) return false;
  switch (filter) {
    case 'dirty':
      return dirtyCount(s.dirty) > 0;
    case 'ahead':
      return s.ahead > 0;
    case 'behind':
      return s.behind > 0;
    case 'conflicted':
      return s.dirty.conflicted > 0;
    case 'clean':
      return dirtyCount(s.dirty) === 0 && s.ahead === 0 && s.behind === 0;
  }
}

export function matchesSearch(r: DiscoveredRepo, search: string): boolean {
  const q = search.trim().toLowerCase();
  return !q || r.name.toLowerCase().includes(q) || r.path.toLowerCase().includes(q);
}

export function RepoCards({ repos, statuses }: { repos: DiscoveredRepo[]; statuses: Map<string, RepoSummary> }) {
  return (
    <ul className="grid grid-cols-1 gap-3 md:grid-cols-2 xl:grid-cols-3">
      {repos.map((r) => {
        const s = statuses.get(r.path);
        return (
          <li key={r.path}>
            <button type="button" className="card group flex w-full flex-col gap-1 p-4 text-start hover:border-border-strong" onClick={() => ui().setSelectedRepo(r.path)}>
              <h3 className="truncate font-semibold">{r.name}</h3>
              <p className="truncate font-mono text-xs text-text-dim">{r.path}</p>
              <div className="mt-2 flex flex-wrap gap-2">
                {!s ? (
                  <span className="pill bg-bg-elev text-text-dim">no status yet</span>
                ) : (
                  <>
                    <span className="pill bg-bg-elev text-text-muted">{s.branch ?? '(detached)'}</span>
                    {dirtyCount(s.dirty) > 0 ? (
                      <span className="pill bg-status-dirty/15 text-status-dirty">{dirtyCount(s.dirty)} dirty</span>
                    ) : (
                      <span className="pill bg-status-clean/15 text-status-clean">clean</span>
                    )}
                    {s.ahead > 0 && <span className="pill bg-status-ahead/15 text-status-ahead">↑{s.ahead}</span>}
                    {s.behind > 0 && <span className="pill bg-status-behind/15 text-status-behind">↓{s.behind}</span>}
                  </>
                )}
              </div>
            </button>
          </li>
        );
      })}
    </ul>
  );
}
