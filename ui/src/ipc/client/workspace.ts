import { call } from '../invoke';
import type { WorkspaceSaveReqInput } from '../generated/commands';

export const workspaceCommands = {
  workspaceStoreAll: () => call('workspace_store_all'),
  workspaceSetActive: (id: string) => call('workspace_set_active', { id }),
  workspaceDelete: (id: string) => call('workspace_delete', { id }),
  workspaceSave: (ws: WorkspaceSaveReqInput) => call('workspace_save', { req: ws }),
  workspaceExportJson: () => call('workspace_export_json'),
  workspaceImportJson: (json: string, replace = false) => call('workspace_import_json', { req: { json, replace } }),
  notificationsList: (includeDismissed = false) => call('notifications_list', { includeDismissed }),
  pomodoroGet: () => call('pomodoro_get'),
};
