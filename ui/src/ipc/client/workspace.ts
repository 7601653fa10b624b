import { invoke } from '../invoke';
import type { Workspace, WorkspaceStore } from '../types';

export const workspaceCommands = {
  workspaceStoreAll: () => invoke<WorkspaceStore>('workspace_store_all'),
  workspaceSetActive: (id: string) => invoke<unknown>('workspace_set_active', { id }),
  workspaceDelete: (id: string) => invoke<unknown>('workspace_delete', { id }),
  workspaceSave: (ws: Workspace) => invoke<unknown>('workspace_save', { req: ws }),
  workspaceExportJson: () => invoke<string>('workspace_export_json'),
  workspaceImportJson: (json: string, replace = false) =>
    invoke<number>('workspace_import_json', { req: { json, replace } }),
};
