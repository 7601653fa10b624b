import { useQuery } from '@tanstack/react-query';
import { X } from 'lucide-react';
import { useEffect, useState } from 'react';
import { ResizableSplit } from '../components/ResizableSplit';
import { ErrorState } from '../components/ViewState';
import { client } from '../ipc/client';
import { keys } from '../ipc/keys';
import { onWindowEvent } from '../ipc/windowEvents';
import { setToggle, useToggles } from '../palette/toggles';
import { useRepos } from '../state/repoData';
import { readJson, storageKeys, writeKey } from '../state/storage';
import type { DiscoveredRepo } from '../ipc/types';

export function dirtyCount(d: { staged: number; unstaged: number; untracked: number; conflicted: number }): number {
  return d.staged + d.unstaged + d.untracked + d.conflicted;
}

export function SideBySide() {
  const open = useToggles((t) => t.sideBySide);
  useEffect(() => onWindowEvent('orv:w6e_open_split', () => setToggle('sideBySide', true)), []);
  if (!open) return null;
  return <SplitView />;
}

function SplitView() {
  const { repos } = useRepos();
  const saved = readJson<{ left?: string; right?: string }>(storageKeys.splitLast);
  const [left, setLeft] = useState(saved?.left ?? '');
  const [right, setRight] = useState(saved?.right ?? '');
  useEffect(() => {
    writeKey(storageKeys.splitLast, JSON.stringify({ left, right }));
  }, [left, right]);
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => e.key === 'Escape' && setToggle('sideBySide', false);
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);
  return (
    <div className="card orv-above-log fixed inset-x-4 top-16 z-50 flex flex-col" role="dialog" aria-label="Side-by-side">
      <div className="flex items-center gap-3 border-b border-border px-4 py-2 text-sm">
        <h2 className="font-semibold">Side-by-side</h2>
        <Picker label="Left" value={left} repos={repos} onChange={setLeft} />
        <Picker label="Right" value={right} repos={repos} onChange={setRight} />
        <span className="flex-1" />
        <button type="button" className="btn-ghost" aria-label="Close" onClick={() => setToggle('sideBySide', false)}>
          <X className="h-4 w-4" aria-hidden />
        </button>
      </div>
      <div className="min-h-0 flex-1">
        <ResizableSplit initial={400} min={240} paneKey="w6e-split" first={<Pane path={left} repos={repos} />} second={<Pane path={right} repos={repos} />} />
      </div>
    </div>
  );
}

function Picker({ label, value, repos, onChange }: { label: string; value: string; repos: DiscoveredRepo[]; onChange: (v: string) => void }) {
  return (
    <label className="flex items-center gap-1 text-xs">
      {label}
      <select className="input py-1" value={value} onChange={(e) => onChange(e.target.value)}>
        <option value="">- pick repo -</option>
        {repos.map((r) => (
          <option key={r.path} value={r.path}>
            {r.name}
          </option>
        ))}
      </select>
    </label>
  );
}

function Pane({ path, repos }: { path: string; repos: DiscoveredRepo[] }) {
  const status = useQuery({
    queryKey: keys.status(path),
    queryFn: () => client.repoStatus(path),
    enabled: !!path,
    staleTime: 5_000,
    refetchInterval: 15_000,
    retry: false,
  });
  if (!path) return <p className="p-4 text-sm text-text-muted">Pick a repo to fill this side.</p>;
  const name = repos.find((r) => r.path === path)?.name ?? path;
  const s = status.data;
  return (
    <div className="p-4 text-sm">
      <h3 className="font-semibold">{name}</h3>
      <p className="font-mono text-xs text-text-dim">{path}</p>
      {status.isPending ? (
        <p className="mt-3 text-text-muted">Loading...</p>
      ) : status.isError ? (
        <ErrorState title="No status yet." error={status.error} />
      ) : !s ? (
        <p className="mt-3 text-text-muted">No status yet.</p>
      ) : (
        <ul className="mt-3 flex flex-col gap-1">
          <li>
            {s.branch ?? '(detached)'}
            {s.upstream ? ` → ${s.upstream}` : ''} · ↑{s.ahead} ↓{s.behind}
          </li>
          <li>
            {dirtyCount(s.dirty)} {dirtyCount(s.dirty) === 1 ? 'dirty file' : 'dirty files'}
          </li>
          <li className="text-text-muted">
            {s.last_commit ? `last: ${s.last_commit.short_oid} ${s.last_commit.summary}` : 'no commits'}
          </li>
        </ul>
      )}
    </div>
  );
}
