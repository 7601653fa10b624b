import { call, listen, type EventHandler, type UnlistenFn } from '../invoke';

export interface TaskLine {
  run_id: string;
  stream: string;
  text: string;
}
export interface TaskExit {
  run_id: string;
  exit_code: number | null;
  success: boolean;
}

// Auto-commit, AI providers, add-ons, backup destinations and the task-runner event wrappers.
export const miscCommands = {
  autocommitPushCancel: (repo: string) => call('autocommit_push_cancel', { repo }),
  aiProvidersList: () => call('ai_providers_list'),
  addonRegistryList: () => call('addon_registry_list'),
  syncDestinations: () => call('w5c_list_destinations'),
  onTaskLine: (handler: EventHandler<TaskLine>): Promise<UnlistenFn> => listen('w4h:task:line', handler),
  onTaskExit: (handler: EventHandler<TaskExit>): Promise<UnlistenFn> => listen('w4h:task:exit', handler),
  onSmokeLine: (handler: EventHandler): Promise<UnlistenFn> => listen('w6i:smoke:line', handler),
  onSmokeExit: (handler: EventHandler): Promise<UnlistenFn> => listen('w6i:smoke:exit', handler),
};
