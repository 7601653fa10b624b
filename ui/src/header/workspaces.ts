import { useQuery, type QueryClient } from '@tanstack/react-query';
import { alert } from '../components/dialogs';
import { client } from '../ipc/client';
import { errorText } from '../ipc/invoke';
import { keys } from '../ipc/keys';
import type { WorkspaceStore } from '../ipc/types';
import { ui } from '../state/store';

export function useWorkspaceStore() {
  return useQuery({ queryKey: keys.workspaceStore(), queryFn: () => client.workspaceStoreAll(), staleTime: 5_000 });
}

export async function activateWorkspace(qc: QueryClient, id: string): Promise<void> {
  try {
    await client.workspaceSetActive(id);
    ui().set({ activeWorkspaceId: id });
    await Promise.all([
      qc.invalidateQueries({ queryKey: keys.workspace() }),
      qc.invalidateQueries({ queryKey: keys.reposAll() }),
    ]);
  } catch (e) {
    await alert('Switch workspace failed.', errorText(e));
  }
}

// Ctrl+1..9: the workspace at that position, when that many exist.
export function activateWorkspaceAt(qc: QueryClient, index: number): void {
  const store = qc.getQueryData<WorkspaceStore>(keys.workspaceStore());
  const ws = store?.workspaces?.[index];
  if (ws) void activateWorkspace(qc, ws.id);
}
