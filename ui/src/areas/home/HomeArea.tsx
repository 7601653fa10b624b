import { AreaFrame } from '../../components/AreaFrame';
import { ErrorState, LoadingState } from '../../components/ViewState';
import { useRepos, useRepoStatuses } from '../../state/repoData';
import { useUi } from '../../state/store';
import { NoRepos } from '../fleet/NoRepos';
import { matchesStatus, RepoCards } from '../fleet/RepoList';

// The repositories that need a decision: dirty, ahead, behind or conflicted.
export function HomeArea() {
  const reposQuery = useRepos();
  const config = useUi((s) => s.config);
  const statuses = useRepoStatuses(reposQuery.repos.map((r) => r.path));
  const attention = reposQuery.repos.filter((r) => {
    const s = statuses.get(r.path);
    return !!s && !matchesStatus(s, 'clean');
  });
  return (
    <AreaFrame area="home" eyebrow="Home" title="What needs you today" subtitle="Repositories with local changes or commits to move.">
      {config === null ? (
        <ErrorState title="Home needs the configuration, which could not be loaded." error="Retry from the banner at the top." />
      ) : reposQuery.isPending ? (
        <LoadingState />
      ) : reposQuery.isError ? (
        <ErrorState title="Could not list repositories." error={reposQuery.error} onRetry={() => void reposQuery.refetch()} />
      ) : reposQuery.repos.length === 0 ? (
        <NoRepos />
      ) : attention.length === 0 ? (
        <p className="py-10 text-center text-sm text-text-muted">Everything is clean and in sync.</p>
      ) : (
        <RepoCards repos={attention} statuses={statuses} />
      )}
    </AreaFrame>
  );
}
