// The nine routes, in rail and shortcut order (Ctrl+1 is home ... Ctrl+9 is settings).
export const ROUTES = [
  'home',
  'fleet',
  'workbench',
  'inbox',
  'sync',
  'insights',
  'studio',
  'extensions',
  'settings',
] as const;

export type Route = (typeof ROUTES)[number];

export type DashboardTab = 'repos' | 'triage' | 'mirror' | 'analytics' | 'recent' | 'recall' | 'productivity' | 'orgs';

export const ROUTE_LABELS: Record<Route, string> = {
  home: 'Home',
  fleet: 'Fleet',
  workbench: 'Workbench',
  inbox: 'Inbox',
  sync: 'Sync',
  insights: 'Insights',
  studio: 'Studio',
  extensions: 'Extensions',
  settings: 'Settings',
};

// The dashboard tab a route sets when it is entered; absent means unchanged.
export const ROUTE_ENTRY_TAB: Partial<Record<Route, DashboardTab>> = {
  home: 'repos',
  fleet: 'repos',
  inbox: 'triage',
  sync: 'mirror',
  insights: 'analytics',
  studio: 'productivity',
};

export function isRoute(value: unknown): value is Route {
  return typeof value === 'string' && (ROUTES as readonly string[]).includes(value);
}

export function routeShortcut(route: Route): string {
  return `Ctrl+${ROUTES.indexOf(route) + 1}`;
}
