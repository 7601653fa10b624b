import { useQuery } from '@tanstack/react-query';
import { lazy, Suspense, useEffect, useState } from 'react';
import { AreaFrame } from '../../components/AreaFrame';
import { EmptyState, ErrorState, LoadingState } from '../../components/ViewState';
import { client } from '../../ipc/client';
import { keys } from '../../ipc/keys';
import { onWindowEvent } from '../../ipc/windowEvents';
import { VerbTooltip } from '../../palette/VerbTooltip';
import { refreshPeriodMs, useRepos } from '../../state/repoData';
import { ui, useUi } from '../../state/store';
import { dirtyCount } from '../../header/SideBySide';
import { statusLabel } from './statusLabel';

const CodeEditor = lazy(() => import('../../components/editor/CodeEditor'));

const TABS = ['changes', 'history', 'branches', 'tags', 'stashes', 'files', 'ide'] as const;
type Tab = (typeof TABS)[number];

export function WorkbenchArea() {
  const repo = useUi((s) => s.selectedRepo);
  if (!repo) {
    return (
      <AreaFrame area="workbench" eyebrow="Workbench" title="Workbench">
        <EmptyState
          title="No repo open"
          body="Open a repository from Home or Fleet to use the workbench."
          action={
            <button type="button" className="btn-primary btn-sm mt-2" onClick={() => ui().setShellRoute('fleet')}>
              Open Fleet
            </button>
          }
        />
      </AreaFrame>
    );
  }
  return <RepositoryView path={repo} />;
}

function RepositoryView({ path }: { path: string }) {
  const { repos } = useRepos();
  const config = useUi((s) => s.config);
  const pendingFile = useUi((s) => s.pendingIdeFile);
  const [tab, setTab] = useState<Tab>('changes');
  const period = refreshPeriodMs(config);
  const status = useQuery({
    queryKey: keys.status(path),
    queryFn: () => client.repoStatus(path),
    staleTime: period,
    refetchInterval: period,
    retry: false,
  });
  const files = useQuery({ queryKey: keys.files(path), queryFn: () => client.repoFiles(path), enabled: tab === 'changes', retry: false });

  useEffect(
    () =>
      onWindowEvent<{ tab?: string }>('orv:open_tab', (d) => {
        if (d.tab && (TABS as readonly string[]).includes(d.tab)) setTab(d.tab as Tab);
      }),
    [],
  );

  const name = repos.find((r) => r.path === path)?.name ?? path.split(/[\\/]/).pop() ?? path;
  const s = status.data;
  return (
    <AreaFrame
      area="workbench"
      eyebrow="Workbench"
      title={name}
      subtitle={path}
      actions={
        <div className="flex gap-2">
          <VerbTooltip verb="fetch">
            <button type="button" className="btn btn-sm" onClick={() => void status.refetch()}>
              Refresh
            </button>
          </VerbTooltip>
          <button type="button" className="btn-ghost btn-sm" onClick={() => ui().setSelectedRepo(null)}>
            Close
          </button>
        </div>
      }
    >
      {status.isPending ? (
        <LoadingState rows={1} />
      ) : status.isError ? (
        <ErrorState title="Repository status could not be read." error={status.error} onRetry={() => void status.refetch()} />
      ) : s ? (
        <div className="flex flex-wrap gap-2 text-sm">
          <span className="pill bg-bg-elev">{s.branch ?? '(detached)'}</span>
          <span className="pill bg-status-ahead/15 text-status-ahead">↑{s.ahead}</span>
          <span className="pill bg-status-behind/15 text-status-behind">↓{s.behind}</span>
          <span className="pill bg-status-dirty/15 text-status-dirty">{dirtyCount(s.dirty)} changed</span>
        </div>
      ) : null}
      <div role="tablist" className="flex gap-1 border-b border-border">
        {TABS.map((t) => (
          <button
            key={t}
            type="button"
            role="tab"
            aria-selected={tab === t}
            className={`px-3 py-1.5 text-sm capitalize ${tab === t ? 'border-b-2 border-brand-green text-text-primary' : 'text-text-muted'}`}
            onClick={() => setTab(t)}
          >
            {t}
          </button>
        ))}
      </div>
      <div role="tabpanel" className="min-h-0 flex-1">
        {tab === 'changes' ? (
          files.isPending ? (
            <LoadingState />
          ) : files.isError ? (
            <ErrorState title="Changes could not be listed." error={files.error} onRetry={() => void files.refetch()} />
          ) : [...files.data.staged, ...files.data.unstaged, ...files.data.untracked, ...files.data.conflicted].length === 0 ? (
            <EmptyState title="Working tree clean" body="Nothing to stage or commit." />
          ) : (
            <ul className="font-mono text-xs">
              {[...files.data.conflicted, ...files.data.staged, ...files.data.unstaged, ...files.data.untracked].map((f, i) => (
                <li key={`${f.path}-${i}`} className="flex gap-3 py-0.5">
                  <span className="w-6 whitespace-pre text-text-dim">{statusLabel(f)}</span>
                  {f.path}
                </li>
              ))}
            </ul>
          )
        ) : tab === 'ide' ? (
          pendingFile ? (
            <Suspense fallback={<LoadingState label="Loading editor..." />}>
              <div className="h-[420px]">
                <CodeEditor file={pendingFile} text="" />
              </div>
            </Suspense>
          ) : (
            <EmptyState title="No file open" body="Open a file from the changes or files tab." />
          )
        ) : (
          <EmptyState title={`The ${tab} tab is on its way.`} body="This part of the Workbench arrives in a later release." />
        )}
      </div>
    </AreaFrame>
  );
}
