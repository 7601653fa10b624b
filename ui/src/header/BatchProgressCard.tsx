import { Check } from 'lucide-react';
import { useUi } from '../state/store';

export function BatchProgressCard() {
  const label = useUi((s) => s.batchRunning);
  const p = useUi((s) => s.batchProgress);
  if (!label) return null;
  const pct = p.total > 0 ? Math.round((p.done / p.total) * 100) : 0;
  return (
    <div className="card orv-above-log fixed end-4 z-40 mb-3 w-72 p-3 text-xs" role="status" aria-label="Batch progress">
      <div className="flex items-center justify-between">
        <span className="font-semibold">{label}</span>
        <span className="font-mono">
          {p.done} / {p.total}
        </span>
      </div>
      <div className="mt-2 h-1.5 overflow-hidden rounded bg-bg-elev">
        <div className="h-full bg-brand-green transition-all" style={{ width: `${pct}%` }} />
      </div>
      <div className="mt-1 flex items-center gap-2 text-text-dim">
        <span className="flex-1 truncate">{p.current ?? ''}</span>
        {p.errors > 0 && <span className="text-status-behind">{p.errors} errors</span>}
        {p.total > 0 && p.done >= p.total && p.errors === 0 && <Check className="h-3.5 w-3.5 text-status-clean" aria-label="done" />}
      </div>
    </div>
  );
}
