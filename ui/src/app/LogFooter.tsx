import { useQuery } from '@tanstack/react-query';
import { Activity, GitBranch, GitCommitHorizontal, Package, RefreshCw, Tag, Upload } from 'lucide-react';
import { useState } from 'react';
import { EmptyState, ErrorState, LoadingState } from '../components/ViewState';
import { client } from '../ipc/client';
import { isErrorEntry, LOG_HEIGHTS, type LogEntry } from '../state/opLog';
import { ui, useUi, type LogFilter } from '../state/store';

export function clock(ts: number): string {
  const d = new Date(ts);
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${pad(d.getHours())}:${pad(d.getMinutes())}:${pad(d.getSeconds())}`;
}

export function age(ts: number, now = Date.now()): string {
  const s = Math.max(0, Math.floor((now - ts) / 1000));
  if (s < 60) return `${s}s ago`;
  if (s < 3600) return `${Math.floor(s / 60)}m ago`;
  if (s < 86400) return `${Math.floor(s / 3600)}h ago`;
  if (s < 7 * 86400) return `${Math.floor(s / 86400)}d ago`;
  return new Date(ts).toLocaleDateString();
}

const firstText = (e: LogEntry) => e.error || e.stderr || e.stdout || e.stage;

function Summary() {
  const batch = useUi((s) => s.batchRunning);
  const p = useUi((s) => s.batchProgress);
  const newest = useUi((s) => s.log[0]);
  if (batch) {
    return (
      <span className="truncate">
        {[batch, `${p.done}/${p.total}`, ...(p.errors ? [`${p.errors} errors`] : [])].join(' · ')}
      </span>
    );
  }
  if (!newest) return <span className="truncate text-text-dim">Git output stays here</span>;
  const parts = [newest.op, newest.repo, ...(newest.exit_code !== null ? [`exit ${newest.exit_code}`] : [])];
  return <span className="truncate">{parts.join(' · ')}</span>;
}

function Entries({ errorsOnly }: { errorsOnly: boolean }) {
  const log = useUi((s) => s.log);
  const [open, setOpen] = useState<string | null>(null);
  const shown = errorsOnly ? log.filter(isErrorEntry) : log;
  if (!shown.length)
    return <p className="px-4 py-3 text-xs text-text-dim">{errorsOnly ? 'No errors in this session.' : 'No operations yet.'}</p>;
  return (
    <ul className="font-mono text-[11px]">
      {shown.map((e) => (
        <li key={e.id} className={isErrorEntry(e) ? 'bg-status-behind/10 text-status-behind' : ''}>
          <button
            type="button"
            className="grid w-full grid-cols-[72px_88px_minmax(0,1fr)_56px_minmax(0,2fr)] gap-2 px-4 py-0.5 text-start hover:bg-bg-hover"
            onClick={() => setOpen(open === e.id ? null : e.id)}
            aria-expanded={open === e.id}
          >
            <span>{clock(e.ts)}</span>
            <span className="truncate">{e.op}</span>
            <span className="truncate">{e.repo}</span>
            <span>{e.exit_code === null ? '...' : e.exit_code}</span>
            <span className="truncate">{firstText(e)}</span>
          </button>
          {open === e.id && (
            <pre className="whitespace-pre-wrap break-words px-4 pb-2 text-text-muted">
              {[e.stdout, e.stderr, e.error].filter(Boolean).join('\n')}
            </pre>
          )}
        </li>
      ))}
    </ul>
  );
}

const WINDOWS: [string, number][] = [
  ['Last hour', 1],
  ['Today', 24],
  ['This week', 168],
  ['Last 30 days', 720],
];

const KIND_ICONS: Record<string, typeof Activity> = {
  commit: GitCommitHorizontal,
  push: Upload,
  pull: RefreshCw,
  fetch: RefreshCw,
  branch: GitBranch,
  tag: Tag,
  stash: Package,
};

function ActivityFeed() {
  const [hours, setHours] = useState(24);
  const q = useQuery({
    queryKey: ['activity', hours],
    queryFn: () => client.activityFeed(hours, 200),
    refetchInterval: 30_000,
    retry: false,
  });
  const events = q.data?.events ?? [];
  return (
    <div className="text-xs">
      <div className="flex items-center gap-1 px-4 py-1">
        {WINDOWS.map(([label, h]) => (
          <button
            key={h}
            type="button"
            className={`pill ${hours === h ? 'bg-brand-green/15 text-brand-green' : 'bg-bg-elev text-text-muted'}`}
            onClick={() => setHours(h)}
          >
            {label}
          </button>
        ))}
        <button type="button" className="btn-ghost btn-sm" title="Refresh activity" aria-label="Refresh activity" onClick={() => void q.refetch()}>
          <RefreshCw className="h-3.5 w-3.5" aria-hidden />
        </button>
      </div>
      {q.isPending ? (
        <LoadingState rows={2} />
      ) : q.isError ? (
        <ErrorState title="Activity could not be loaded." error={q.error} onRetry={() => void q.refetch()} />
      ) : events.length === 0 ? (
        <EmptyState title="Nothing in this window." body="Pick a wider range, or commit / push / tag something to see live activity." />
      ) : (
        <ul>
          {events.map((ev) => {
            const Icon = KIND_ICONS[ev.kind] ?? Activity;
            return (
              <li key={ev.id} className="flex items-start gap-2 px-4 py-1">
                <Icon className="mt-0.5 h-3.5 w-3.5 shrink-0 text-text-dim" aria-hidden />
                <span className="font-medium">{ev.repo}</span>
                <span className="text-text-dim">{age(ev.ts)}</span>
                {ev.author && <span className="text-text-dim">by {ev.author}</span>}
                <span className="min-w-0 flex-1 truncate">{ev.summary}</span>
                {ev.detail && <span className="truncate text-text-dim">{ev.detail}</span>}
              </li>
            );
          })}
        </ul>
      )}
    </div>
  );
}

// The operation-log footer: collapsed, peek or expanded, remembered across restarts.
export function LogFooter() {
  const state = useUi((s) => s.logState);
  const filter = useUi((s) => s.logFilter);
  const log = useUi((s) => s.log);
  const errors = log.filter(isErrorEntry).length;
  const newestFailed = log[0] ? isErrorEntry(log[0]) : false;
  const pills: [LogFilter, string][] = [
    ['all', 'All'],
    ['errors', errors ? `Errors ${errors}` : 'Errors'],
    ['activity', 'Activity'],
  ];
  return (
    <footer
      id="operation-log-panel"
      aria-label="Operation log"
      className="flex shrink-0 flex-col border-t border-border bg-[#04060A]"
      style={{ height: LOG_HEIGHTS[state] }}
    >
      <div className="flex h-9 shrink-0 items-center gap-2 px-3 text-xs">
        <button type="button" className="btn-ghost btn-sm font-semibold" title="Cycle log size (Ctrl+J)" onClick={() => ui().cycleLogState()}>
          Log
        </button>
        <span className={`h-2 w-2 shrink-0 rounded-full ${newestFailed ? 'bg-status-behind' : 'bg-status-clean'}`} aria-hidden />
        <div className="min-w-0 flex-1">
          <Summary />
        </div>
        {pills.map(([f, label]) => (
          <button
            key={f}
            type="button"
            className={`pill ${filter === f ? 'bg-brand-green/15 text-brand-green' : 'bg-bg-elev text-text-muted'}`}
            onClick={() => ui().setLogFilter(f)}
          >
            {label}
          </button>
        ))}
        {filter !== 'activity' && <span className="text-text-dim">{log.length}</span>}
        {filter !== 'activity' && (
          <button type="button" className="btn-ghost btn-sm" title="Clear log" onClick={() => ui().clearLog()}>
            Clear
          </button>
        )}
        <button type="button" className="btn-ghost btn-sm" onClick={() => ui().cycleLogState()}>
          {state === 'collapsed' ? 'Show' : state === 'expanded' ? 'Collapse' : 'Expand'}
        </button>
        <kbd className="rounded border border-border px-1 text-[10px] text-text-dim">Ctrl+J</kbd>
      </div>
      {state !== 'collapsed' && (
        <div className="min-h-0 flex-1 overflow-auto">{filter === 'activity' ? <ActivityFeed /> : <Entries errorsOnly={filter === 'errors'} />}</div>
      )}
    </footer>
  );
}
