import { useEffect } from 'react';
import { Drawer } from '../../components/Overlay';
import { EmptyState, ErrorState, LoadingState } from '../../components/ViewState';
import { scrubError } from '../../ipc/scrub';
import { ui, useUi } from '../../state/store';
import { useNotifications } from './InboxArea';

// The bell's panel; its count feeds the bell and the Inbox rail badge.
export function NotificationCenter() {
  const open = useUi((s) => s.notificationCenterOpen);
  const q = useNotifications();
  useEffect(() => {
    if (Array.isArray(q.data)) ui().set({ unseenNotificationCount: q.data.length });
  }, [q.data]);
  if (!open) return null;
  return (
    <Drawer title="Notifications" onClose={() => ui().set({ notificationCenterOpen: false })}>
      {q.isPending ? (
        <LoadingState />
      ) : q.isError ? (
        <ErrorState title="Notifications could not be loaded." error={scrubError(q.error)} onRetry={() => void q.refetch()} />
      ) : !q.data?.length ? (
        <EmptyState title="No notifications" body="You are all caught up." />
      ) : (
        <ul className="flex flex-col gap-2 p-4">
          {q.data.map((n) => (
            <li key={n.id} className="card p-3 text-sm">
              <div className="font-medium">{n.title}</div>
              <div className="text-text-muted">{n.body}</div>
            </li>
          ))}
        </ul>
      )}
    </Drawer>
  );
}
