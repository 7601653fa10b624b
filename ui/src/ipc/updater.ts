// The updater client, loaded only when the update check runs. It talks to the shell's updater
// through its plugin commands; download progress arrives as `updater://progress` events.
import { invokePlugin, listen } from './invoke';

export interface UpdateInfo {
  version: string;
  currentVersion?: string;
  body?: string | null;
  date?: string | null;
}

export interface DownloadProgress {
  received: number;
  total: number | null;
}

export async function checkForUpdate(): Promise<UpdateInfo | null> {
  const answer = await invokePlugin<UpdateInfo | null>('plugin:updater|check');
  return answer && typeof answer === 'object' && answer.version ? answer : null;
}

export async function downloadAndInstall(onProgress: (p: DownloadProgress) => void): Promise<void> {
  let received = 0;
  let total: number | null = null;
  const unlisten = await listen<{ chunkLength?: number; contentLength?: number | null }>('updater://progress', (e) => {
    const p = e.payload ?? {};
    if (typeof p.contentLength === 'number') total = p.contentLength;
    if (typeof p.chunkLength === 'number') received += p.chunkLength;
    onProgress({ received, total });
  }).catch(() => () => undefined);
  try {
    await invokePlugin('plugin:updater|download_and_install');
  } finally {
    unlisten();
  }
}

// Percentage shown while downloading: received over announced length, 0 while unknown.
export function downloadPercent(p: DownloadProgress): number {
  if (!p.total || p.total <= 0) return 0;
  return Math.min(100, Math.round((p.received / p.total) * 100));
}
