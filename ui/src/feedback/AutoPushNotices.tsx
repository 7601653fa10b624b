import { useEffect, useState } from 'react';
import { client } from '../ipc/client';
import { listenWhileMounted } from '../ipc/invoke';

interface Notice {
  repo: string;
  id: string;
  delayMs: number;
  endsAt: number;
}

// Countdown notices of scheduled auto-pushes, one per repository.
export function AutoPushNotices() {
  const [notices, setNotices] = useState<Notice[]>([]);
  const [now, setNow] = useState(Date.now());

  useEffect(() => {
    const drop = (repo: string) => setNotices((n) => n.filter((x) => x.repo !== repo));
    const offs = [
      listenWhileMounted<{ repo: string; id: string; delay_ms: number }>('autocommit::push_scheduled', ({ payload: p }) => {
        if (!p?.repo) return;
        setNotices((n) => [...n.filter((x) => x.repo !== p.repo), { repo: p.repo, id: p.id, delayMs: p.delay_ms, endsAt: Date.now() + p.delay_ms }]);
      }),
      listenWhileMounted<{ repo: string }>('autocommit::push_canceled', ({ payload }) => payload?.repo && drop(payload.repo)),
      listenWhileMounted<{ repo: string }>('autocommit::pushed', ({ payload }) => payload?.repo && drop(payload.repo)),
      listenWhileMounted<{ repo: string }>('autocommit::push_failed', ({ payload }) => payload?.repo && drop(payload.repo)),
    ];
    return () => offs.forEach((off) => off());
  }, []);

  useEffect(() => {
    if (!notices.length) return;
    const tick = setInterval(() => setNow(Date.now()), 200);
    const sweep = setInterval(() => setNotices((n) => n.filter((x) => x.endsAt > Date.now())), 250);
    return () => {
      clearInterval(tick);
      clearInterval(sweep);
    };
  }, [notices.length]);

  if (!notices.length) return null;
  const cancel = (repo: string) => {
    client.autocommitPushCancel(repo).catch(() => undefined);
    setNotices((n) => n.filter((x) => x.repo !== repo));
  };
  return (
    <div className="orv-toast-above-log fixed start-4 z-[85] flex w-80 flex-col gap-2">
      {notices.map((n) => {
        const left = Math.max(0, n.endsAt - now);
        return (
          <div key={n.repo} className="card p-3 text-sm" role="status">
            <div className="flex items-center justify-between">
              <span className="font-semibold">Auto-push scheduled</span>
              <button type="button" className="btn-ghost btn-sm" title="Cancel" aria-label="Cancel" onClick={() => cancel(n.repo)}>
                ×
              </button>
            </div>
            <div className="truncate text-text-muted">{n.repo}</div>
            <div className="text-xs">Pushing in {(left / 1000).toFixed(1)}s</div>
            <div className="mt-1 h-1 overflow-hidden rounded bg-bg-elev">
              <div className="h-full bg-brand-green" style={{ width: `${n.delayMs > 0 ? (left / n.delayMs) * 100 : 0}%` }} />
            </div>
            <button type="button" className="btn btn-sm mt-2" onClick={() => cancel(n.repo)}>
              Cancel push
            </button>
          </div>
        );
      })}
    </div>
  );
}
