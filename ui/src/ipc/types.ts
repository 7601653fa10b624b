// Shapes the interface reads. Command answers and arguments come from the back end's field tables
// (generated/commands.ts) or, for commands not built yet, from pending-commands.ts; event
// payloads, which no command describes, are written here.

export type * from './generated/commands';
export type * from './pending-commands';

export interface BatchProgressPayload {
  name: string;
  path: string;
  op: string;
  stage: string;
  stdout?: string;
  stderr?: string;
  exit_code?: number | null;
  error?: string | null;
}
