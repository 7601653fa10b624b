import { coreCommands } from './client/core';

export type Channel = 'store' | 'direct' | 'unknown';

let asked: Promise<Channel> | null = null;

// Asked once per page life; a failure counts as unknown.
export function distributionChannel(): Promise<Channel> {
  asked ??= coreCommands.distributionChannel().then(
    (answer) => (answer === 'mac_app_store' ? 'store' : 'direct'),
    () => 'unknown' as const,
  );
  return asked;
}
