import { useUi } from '../state/store';
import { useRepos } from '../state/repoData';
import { FleetArea } from './fleet/FleetArea';
import { HomeArea } from './home/HomeArea';
import { InboxArea } from './inbox/InboxArea';
import { InsightsArea } from './insights/InsightsArea';
import { StudioArea } from './studio/StudioArea';
import { SyncArea } from './sync/SyncArea';
import { ExtensionsArea } from './extensions/ExtensionsArea';
import { SettingsArea } from './settings/SettingsArea';
import { WorkbenchArea } from './workbench/WorkbenchArea';

// Fleet, Inbox, Sync, Insights and Studio share one host whose content follows the tab.
function DashboardHost() {
  const route = useUi((s) => s.shellRoute);
  const tab = useUi((s) => s.dashboardTab);
  useRepos();
  if (route === 'home') return <HomeArea />;
  switch (tab) {
    case 'triage':
      return <InboxArea />;
    case 'mirror':
      return <SyncArea />;
    case 'analytics':
    case 'recent':
    case 'recall':
    case 'orgs':
      return <InsightsArea />;
    case 'productivity':
      return <StudioArea />;
    default:
      return <FleetArea />;
  }
}

export function MainArea() {
  const route = useUi((s) => s.shellRoute);
  if (route === 'settings') return <SettingsArea />;
  if (route === 'workbench') return <WorkbenchArea />;
  if (route === 'extensions') return <ExtensionsArea />;
  return <DashboardHost />;
}
