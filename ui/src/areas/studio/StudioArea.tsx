import { useQuery } from '@tanstack/react-query';
import { AreaFrame, QueryView } from '../../components/AreaFrame';
import { client } from '../../ipc/client';
import { ui } from '../../state/store';

export function StudioArea() {
  const q = useQuery({ queryKey: ['pomodoro'], queryFn: () => client.pomodoroGet(), retry: false });
  return (
    <AreaFrame
      area="studio"
      eyebrow="Studio"
      title="Productivity"
      subtitle="AI search, stand-ups, digests, focus timer and sticky notes."
      actions={
        <div className="flex gap-2">
          <button type="button" className="btn btn-sm" onClick={() => ui().set({ standupOpen: true })}>
            Standup
          </button>
          <button type="button" className="btn btn-sm" onClick={() => ui().set({ aiSearchOpen: true })}>
            AI search
          </button>
        </div>
      }
    >
      <QueryView query={q} errorTitle="The focus timer could not be loaded." isEmpty={(d) => !d} empty={{ title: 'No focus block yet' }}>
        {(p) => (
          <div className="card p-4 text-sm">
            <div className="font-medium">Pomodoro: {p.phase}</div>
            <div className="text-text-muted">{p.completed_focus_cycles} focus cycles completed</div>
          </div>
        )}
      </QueryView>
    </AreaFrame>
  );
}
