import { useQuery } from '@tanstack/react-query';
import { AreaFrame, QueryView } from '../../components/AreaFrame';
import { client } from '../../ipc/client';
import { keys } from '../../ipc/keys';

export function useNotifications() {
  return useQuery({
    queryKey: keys.notifications(),
    queryFn: () => client.notificationsList(false),
    refetchInterval: 20_000,
    retry: false,
  });
}

export function InboxArea() {
  const q = useNotifications();
  return (
    <AreaFrame area="inbox" eyebrow="Inbox" title="Triage" subtitle="Build runs, reviews, issues and notifications of every account.">
      <QueryView
        query={q}
        errorTitle="The inbox could not be loaded."
        isEmpty={(d) => !Array.isArray(d) || d.length === 0}
        empty={{ title: 'Inbox zero', body: 'Nothing needs your attention right now.' }}
      >
        {(list) => (
          <ul className="flex flex-col gap-2">
            {list.map((n) => (
              <li key={n.id} className="card p-3 text-sm">
                <div className="font-medium">{n.title}</div>
                <div className="text-text-muted">{n.body}</div>
              </li>
            ))}
          </ul>
        )}
      </QueryView>
    </AreaFrame>
  );
}
