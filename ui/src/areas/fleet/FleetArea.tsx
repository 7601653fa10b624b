import { AreaFrame } from '../../components/AreaFrame';
import { ErrorState, LoadingState } from '../../components/ViewState';
import { useRepos, useRepoStatuses } from '../../state/repoData';
import { STATUS_FILTERS, ui, useUi } from '../../state/store';
import { NoRepos } from './NoRepos';
import { matchesSearch, matchesStatus, RepoCards } from './RepoList';

export function FleetArea() {
  const reposQuery = useRepos();
  const { repos } = reposQuery;
  const search = useUi((s) => s.search);
  const filter = useUi((s) => s.statusFilter);
  const config = useUi((s) => s.config);
  const statuses = useRepoStatuses(repos.map((r) => r.path));
  const shown = repos.filter((r) => matchesSearch(r, search) && matchesStatus(statuses.get(r.path), filter));
  return (
    <AreaFrame
      area="fleet"
      eyebrow="Fleet"
      title="All repositories"
      subtitle={repos.length ? `${shown.length} of ${repos.length} repositories` : undefined}
      actions={
        <div className="flex gap-1">
          {STATUS_FILTERS.map((f) => (
            <button
              key={f}
              type="button"
              className={`pill ${filter === f ? 'bg-brand-green/15 text-brand-green' : 'bg-bg-elev text-text-muted'}`}
              onClick={() => ui().set({ statusFilter: f })}
            >
              {f}
            </button>
          ))}
        </div>
      }
    >
      {config === null ? (
        <ErrorState title="Repositories need the configuration, which could not be loaded." error="Retry from the banner at the top." />
      ) : reposQuery.isPending ? (
        <LoadingState />
      ) : reposQuery.isError ? (
        <ErrorState title="Could not list repositories." error={reposQuery.error} onRetry={() => void reposQuery.refetch()} />
      ) : repos.length === 0 ? (
        <NoRepos />
      ) : shown.length === 0 ? (
        <p className="py-10 text-center text-sm text-text-muted">No repositories match this filter.</p>
      ) : (
        <RepoCards repos={shown} statuses={statuses} />
      )}
    </AreaFrame>
  );
}
