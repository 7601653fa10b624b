import { ChartColumn, CodeXml, House, Inbox, LayoutGrid, Puzzle, RefreshCw, Settings, Sparkles, type LucideIcon } from 'lucide-react';
import { ROUTE_LABELS, ROUTES, routeShortcut, type Route } from '../state/routes';
import { ui, useUi } from '../state/store';

const ICONS: Record<Route, LucideIcon> = {
  home: House,
  fleet: LayoutGrid,
  workbench: CodeXml,
  inbox: Inbox,
  sync: RefreshCw,
  insights: ChartColumn,
  studio: Sparkles,
  extensions: Puzzle,
  settings: Settings,
};

export function badgeText(count: number): string {
  return count > 9 ? '9+' : String(count);
}

function RailButton({ route }: { route: Route }) {
  const current = useUi((s) => s.shellRoute === route);
  const dim = useUi((s) => route === 'workbench' && !s.selectedRepo && s.shellRoute !== 'workbench');
  const unseen = useUi((s) => (route === 'inbox' ? s.unseenNotificationCount : 0));
  const Icon = ICONS[route];
  const label = ROUTE_LABELS[route];
  return (
    <button
      type="button"
      title={`${label} (${routeShortcut(route)})`}
      aria-label={label}
      aria-current={current ? 'page' : undefined}
      data-orv-action={`nav.${route}`}
      data-route={route}
      className={`relative flex w-full flex-col items-center gap-1 rounded-lg px-1 py-2 text-[11px] transition-colors ${
        current ? 'bg-brand-green/15 text-brand-green' : 'text-text-muted hover:bg-bg-hover hover:text-text-primary'
      } ${dim ? 'opacity-50' : ''}`}
      onClick={() => ui().setShellRoute(route)}
    >
      <Icon className="h-5 w-5" aria-hidden />
      <span>{label}</span>
      {unseen > 0 && (
        <span className="pill absolute end-1 top-1 bg-status-behind px-1 text-[10px] text-white" data-testid="inbox-badge">
          {badgeText(unseen)}
        </span>
      )}
    </button>
  );
}

// The navigation rail: one button per route, settings at the bottom.
export function Rail() {
  return (
    <nav aria-label="Main" data-sidebar-rail className="flex w-20 shrink-0 flex-col gap-1 border-e border-border bg-bg-surface p-2">
      {ROUTES.filter((r) => r !== 'settings').map((r) => (
        <RailButton key={r} route={r} />
      ))}
      <div className="flex-1" />
      <RailButton route="settings" />
    </nav>
  );
}
