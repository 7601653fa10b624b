import { useQuery } from '@tanstack/react-query';
import { AreaFrame, QueryView } from '../../components/AreaFrame';
import { client } from '../../ipc/client';

export function SyncArea() {
  const q = useQuery({
    queryKey: ['sync', 'destinations'],
    queryFn: () => client.syncDestinations(),
    retry: false,
  });
  return (
    <AreaFrame area="sync" eyebrow="Sync" title="Mirrors and backups" subtitle="Where your repositories are copied, and how fresh each copy is.">
      <QueryView
        query={q}
        errorTitle="Backup destinations could not be loaded."
        isEmpty={(d) => !d?.destinations?.length}
        empty={{ title: 'No backup destinations yet', body: 'Add a destination to mirror or back up your repositories.' }}
      >
        {(d) => (
          <ul className="grid grid-cols-1 gap-3 md:grid-cols-2">
            {d.destinations.map((x) => (
              <li key={x.id} className="card p-4 text-sm">
                <div className="font-medium">{x.display_name}</div>
                <div className="text-xs text-text-dim">
                  {x.kind} · {x.enabled ? 'enabled' : 'disabled'}
                </div>
              </li>
            ))}
          </ul>
        )}
      </QueryView>
    </AreaFrame>
  );
}
