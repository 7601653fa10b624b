import { useQuery } from '@tanstack/react-query';
import { Drawer } from '../../components/Overlay';
import { EmptyState, ErrorState, LoadingState } from '../../components/ViewState';
import { client } from '../../ipc/client';
import { ui, useUi } from '../../state/store';

function StandupView() {
  const q = useQuery({ queryKey: ['standup', 24], queryFn: () => client.standupView(24, null), retry: false });
  if (q.isPending) return <LoadingState />;
  if (q.isError) return <ErrorState title="The standup view could not be loaded." error={q.error} onRetry={() => void q.refetch()} />;
  const buckets = Object.entries(q.data.buckets ?? {});
  if (!buckets.length) return <EmptyState title="No commits since yesterday." />;
  return (
    <div className="flex flex-col gap-3 p-4 text-sm">
      {buckets.map(([author, commits]) => (
        <section key={author}>
          <h3 className="font-semibold">
            {author} ({commits.length})
          </h3>
          <ul className="font-mono text-xs">
            {commits.map((c) => (
              <li key={c.oid}>
                [{c.repo}] {c.short_oid} {c.summary}
              </li>
            ))}
          </ul>
        </section>
      ))}
    </div>
  );
}

// The Studio tools the header and the palette open over any area.
export function StudioTools() {
  const standup = useUi((s) => s.standupOpen);
  const aiStandup = useUi((s) => s.prodStandupOpen);
  const pomodoro = useUi((s) => s.pomodoroOpen);
  const aiSearch = useUi((s) => s.aiSearchOpen);
  return (
    <>
      {standup && (
        <Drawer title="Standup view" onClose={() => ui().set({ standupOpen: false })}>
          <StandupView />
        </Drawer>
      )}
      {aiStandup && (
        <Drawer title="AI standup" onClose={() => ui().set({ prodStandupOpen: false })}>
          <EmptyState title="No AI provider configured" body="Add an AI provider in Settings to generate stand-ups, end-of-day notes and weekly digests." />
        </Drawer>
      )}
      {pomodoro && (
        <Drawer title="Pomodoro" onClose={() => ui().set({ pomodoroOpen: false })}>
          <EmptyState title="Focus timer" body="The focus timer lives in the Studio area." action={<button type="button" className="btn btn-sm mt-2" onClick={() => { ui().set({ pomodoroOpen: false }); ui().setShellRoute('studio'); }}>Open Studio</button>} />
        </Drawer>
      )}
      {aiSearch && (
        <Drawer title="AI search" onClose={() => ui().set({ aiSearchOpen: false })}>
          <EmptyState title="No AI provider configured" body="Add an AI provider in Settings to ask questions about your code." />
        </Drawer>
      )}
    </>
  );
}
