import { useQuery } from '@tanstack/react-query';
import { AreaFrame, QueryView } from '../../components/AreaFrame';
import { age } from '../../app/LogFooter';
import { client } from '../../ipc/client';
import { ui, useUi } from '../../state/store';
import type { DashboardTab } from '../../state/routes';

const SUB_TABS: [DashboardTab, string][] = [
  ['analytics', 'Analytics'],
  ['recent', 'Recent'],
  ['recall', 'Recall'],
];

function Activity({ hours, title }: { hours: number; title: string }) {
  const q = useQuery({ queryKey: ['activity', hours], queryFn: () => client.activityFeed(hours, 200), retry: false });
  return (
    <QueryView
      query={q}
      errorTitle={`${title} could not be loaded.`}
      isEmpty={(d) => !d?.events?.length}
      empty={{ title: 'Nothing in this window.', body: 'Commit, push or tag something to see activity here.' }}
    >
      {(d) => (
        <ul className="flex flex-col gap-1 text-sm">
          {d.events.map((e) => (
            <li key={e.id} className="flex gap-2">
              <span className="font-medium">{e.repo}</span>
              <span className="text-text-dim">{age(e.ts)}</span>
              <span className="truncate">{e.summary}</span>
            </li>
          ))}
        </ul>
      )}
    </QueryView>
  );
}

function Recall() {
  const q = useQuery({
    queryKey: ['recall'],
    queryFn: () => client.recallUnified(null, 100),
    retry: false,
  });
  return (
    <QueryView
      query={q}
      errorTitle="Failed to load recall stream."
      isEmpty={(d) => !Array.isArray(d) || d.length === 0}
      empty={{ title: 'Nothing to recall yet.', body: 'Your recent actions across repositories show up here.' }}
    >
      {(d) => (
        <ul className="flex flex-col gap-1 text-sm">
          {d.map((r, i) => (
            <li key={`${r.ts}-${i}`}>
              <span className="text-text-dim">{age(r.ts)}</span> {r.summary}
            </li>
          ))}
        </ul>
      )}
    </QueryView>
  );
}

export function InsightsArea() {
  const tab = useUi((s) => s.dashboardTab);
  const current = SUB_TABS.some(([t]) => t === tab) ? tab : 'analytics';
  return (
    <AreaFrame area="insights" eyebrow="Insights" title="Insights" subtitle="Analytics, recent commits and recall across your repositories.">
      <div role="tablist" className="flex gap-1">
        {SUB_TABS.map(([t, label]) => (
          <button
            key={t}
            type="button"
            role="tab"
            aria-selected={current === t}
            className={`pill ${current === t ? 'bg-brand-green/15 text-brand-green' : 'bg-bg-elev text-text-muted'}`}
            onClick={() => ui().set({ dashboardTab: t })}
          >
            {label}
          </button>
        ))}
      </div>
      {current === 'analytics' ? <Activity hours={720} title="Analytics" /> : current === 'recent' ? <Activity hours={168} title="Recent commits" /> : <Recall />}
    </AreaFrame>
  );
}
