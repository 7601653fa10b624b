import { invoke, listen, type EventHandler, type UnlistenFn } from '../invoke';
import type { AiProvider } from '../types';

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

// Auto-commit, AI providers and the task-runner event wrappers.
export const miscCommands = {
  autocommitPushCancel: (repo: string) => invoke<unknown>('autocommit_push_cancel', { repo }),
  aiProvidersList: () => invoke<AiProvider[]>('ai_providers_list'),
  onTaskLine: (handler: EventHandler<TaskLine>): Promise<UnlistenFn> => listen('w4h:task:line', handler),
  onTaskExit: (handler: EventHandler<TaskExit>): Promise<UnlistenFn> => listen('w4h:task:exit', handler),
  onSmokeLine: (handler: EventHandler): Promise<UnlistenFn> => listen('w6i:smoke:line', handler),
  onSmokeExit: (handler: EventHandler): Promise<UnlistenFn> => listen('w6i:smoke:exit', handler),
};
