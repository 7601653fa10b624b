import type { QueryClient } from '@tanstack/react-query';
import { alert } from '../components/dialogs';
import { client } from '../ipc/client';
import { errorText } from '../ipc/invoke';
import { invalidateAllStatuses, keys } from '../ipc/keys';
import { copyText } from '../ipc/shell';
import type { BatchOp, DiscoveredRepo, StandupCommit } from '../ipc/types';
import { openTabNextFrame, sendWindowEvent } from '../ipc/windowEvents';
import { ui } from '../state/store';
import type { PaletteActions } from './entries';

// A batch over every known repository: the progress card and the log follow the events.
export async function startBatch(qc: QueryClient, repos: DiscoveredRepo[], label: string, op: BatchOp): Promise<void> {
  if (!repos.length) return;
  const s = ui();
  s.startBatch(label, repos.length);
  s.setLogOpen(true);
  try {
    await client.batchRun(
      op,
      repos.map((r) => r.path),
    );
  } catch (e) {
    // The batch never started, so no batch::done will end it.
    ui().endBatch();
    await alert('Fleet action failed.', errorText(e));
  } finally {
    await invalidateAllStatuses(qc);
  }
}

export function eodMarkdown(buckets: Record<string, StandupCommit[]>): string {
  const lines = ['# End-of-day report', ''];
  for (const [author, commits] of Object.entries(buckets)) {
    lines.push(`## ${author} (${commits.length} ${commits.length === 1 ? 'commit' : 'commits'})`);
    for (const c of commits) lines.push(`- [${c.repo}] ${c.short_oid} ${c.summary}`);
    lines.push('');
  }
  return lines.join('\n');
}

async function copyEod(): Promise<void> {
  try {
    const view = await client.standupView(24, null);
    await copyText(eodMarkdown(view.buckets ?? {}));
    await alert('Copied.', 'End-of-day report markdown is on your clipboard.');
  } catch (e) {
    await alert('EOD copy failed.', errorText(e));
  }
}

async function setFocus(qc: QueryClient, repo: string | null): Promise<void> {
  try {
    await client.focusModeSet(repo);
  } catch (e) {
    await alert(repo ? 'Enter focus failed.' : 'Exit focus failed.', errorText(e));
    if (!repo) return;
  }
  ui().set({ focusModeRepo: repo });
  await qc.invalidateQueries({ queryKey: keys.focusMode() });
}

export function paletteActions(qc: QueryClient, repos: DiscoveredRepo[]): PaletteActions {
  return {
    go: (route) => ui().setShellRoute(route),
    batch: (label, op) => void startBatch(qc, repos, label, op),
    openSettings: () => ui().setSettingsOpen(true),
    cycleLog: () => ui().cycleLogState(),
    manageWorkspaces: () => ui().set({ workspaceManagerOpen: true }),
    openNotifications: () => ui().set({ notificationCenterOpen: true }),
    pipelines: () => {
      if (ui().selectedRepo) {
        ui().setShellRoute('workbench');
        void openTabNextFrame('pipelines');
      } else {
        ui().setShellRoute('inbox');
        sendWindowEvent('orv:inbox-timeline', {});
      }
    },
    showActivity: () => {
      ui().setLogFilter('activity');
      ui().setLogOpen(true);
    },
    openPomodoro: () => ui().set({ pomodoroOpen: true }),
    openStandup: () => ui().set({ standupOpen: true }),
    openAiStandup: () => ui().set({ prodStandupOpen: true }),
    copyEod: () => void copyEod(),
    openAiSearch: () => ui().set({ aiSearchOpen: true }),
    exitFocus: () => void setFocus(qc, null),
    focusRepo: (path) => void setFocus(qc, path),
    openRepo: (path) => ui().setSelectedRepo(path),
    shellIn: (path) => void client.openInShell(path).catch((e) => alert('Could not open a shell.', errorText(e))),
  };
}
