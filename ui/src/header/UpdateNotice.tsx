import { X } from 'lucide-react';
import { useEffect, useState } from 'react';
import { distributionChannel } from '../ipc/channel';
import { client } from '../ipc/client';
import { errorText } from '../ipc/invoke';
import { shell } from '../ipc/shell';

// Asked once at start (never on the store channel); any failure of the check is ignored.
export function UpdateNotice() {
  const [version, setVersion] = useState<string | null>(null);
  const [hidden, setHidden] = useState(false);
  const [progress, setProgress] = useState<number | null>(null);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    let cancelled = false;
    void distributionChannel().then(async (channel) => {
      if (channel === 'store') return;
      try {
        const { checkForUpdate } = await import('../ipc/updater');
        const info = await checkForUpdate();
        if (!cancelled && info) setVersion(info.version);
      } catch {
        /* no update information: nothing to show */
      }
    });
    return () => {
      cancelled = true;
    };
  }, []);

  if (!version || hidden) return null;
  const install = async () => {
    setError(null);
    setProgress(0);
    await client.prepareWindowsUpdateRelaunch(version).catch(() => undefined);
    try {
      const { downloadAndInstall, downloadPercent } = await import('../ipc/updater');
      await downloadAndInstall((p) => setProgress(downloadPercent(p)));
      setProgress(100);
      await shell.restart();
    } catch (e) {
      setProgress(null);
      setError(`Install failed: ${errorText(e)}`);
    }
  };
  const busy = progress !== null;
  return (
    <div className="card orv-toast-above-log fixed start-1/2 z-[86] w-96 -translate-x-1/2 p-4 text-sm" role="status">
      <div className="flex items-start justify-between">
        <span className="font-semibold">Update available: v{version}</span>
        <button type="button" className="btn-ghost btn-sm" aria-label="Dismiss update notification" disabled={busy} onClick={() => setHidden(true)}>
          <X className="h-4 w-4" aria-hidden />
        </button>
      </div>
      <p className="text-text-muted">A newer release of Orvane is ready to install.</p>
      {busy && <p className="mt-1 text-xs">{progress >= 100 ? 'Installing update...' : `Downloading... ${progress}%`}</p>}
      {error && <p className="mt-1 text-xs text-status-behind">{error}</p>}
      <div className="mt-3 flex gap-2">
        <button type="button" className="btn-primary btn-sm" disabled={busy} onClick={() => void install()}>
          Install now
        </button>
        <button type="button" className="btn btn-sm" disabled={busy} onClick={() => setHidden(true)}>
          Later
        </button>
      </div>
    </div>
  );
}
