import { TriangleAlert } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { AppearanceLayer } from '../appearance/AppearanceLayer';
import { MainArea } from '../areas/DashboardHost';
import { NotificationCenter } from '../areas/inbox/NotificationCenter';
import { SettingsListeners } from '../areas/settings/SettingsArea';
import { StudioTools } from '../areas/studio/StudioTools';
import { DialogLayer } from '../components/DialogLayer';
import { BatchProgressCard } from '../header/BatchProgressCard';
import { CloneDialog } from '../header/CloneDialog';
import { Header } from '../header/Header';
import { ModeDialog } from '../header/ModeDialog';
import { MultiCloneWizard } from '../header/MultiCloneWizard';
import { OAuthDialog } from '../header/OAuthDialog';
import { PasteHandler } from '../header/PasteHandler';
import { SideBySide } from '../header/SideBySide';
import { UpdateNotice } from '../header/UpdateNotice';
import { WorkspaceManager } from '../header/WorkspaceManager';
import { FirstRunWizard } from '../help/FirstRunWizard';
import { HelpDrawer } from '../help/HelpDrawer';
import { errorText } from '../ipc/invoke';
import { CheatSheet, CheatSheetDrawer } from '../palette/CheatSheet';
import { GlobalKeys } from '../palette/GlobalKeys';
import { KeyboardOverlay } from '../palette/KeyboardOverlay';
import { Palette } from '../palette/Palette';
import { ShortcutList } from '../palette/ShortcutList';
import { LogFooter } from './LogFooter';
import { Rail } from './Rail';

function ConfigBanner({ error, onRetry }: { error: unknown; onRetry: () => void }) {
  return (
    <div role="alert" className="flex shrink-0 items-center gap-3 border-b border-status-behind/40 bg-status-behind/10 px-4 py-2 text-sm" data-testid="config-error">
      <TriangleAlert className="h-4 w-4 shrink-0 text-status-behind" aria-hidden />
      <span className="font-medium">The configuration could not be loaded.</span>
      <span className="min-w-0 flex-1 truncate font-mono text-xs text-text-muted">{errorText(error)}</span>
      <button type="button" className="btn btn-sm" onClick={onRetry}>
        Retry
      </button>
    </div>
  );
}

export function Frame({ configError, onRetryConfig }: { configError: unknown; onRetryConfig: () => void }) {
  const { t } = useTranslation();
  return (
    <>
      <AppearanceLayer />
      <a href="#main-content" className="skip-to-content" onClick={(e) => {
        e.preventDefault();
        document.getElementById('main-content')?.focus();
      }}>
        {t('common.skip_to_content')}
      </a>
      <GlobalKeys />
      <PasteHandler />
      <div className="flex h-full flex-col">
        <Header />
        {configError ? <ConfigBanner error={configError} onRetry={onRetryConfig} /> : null}
        <div className="flex min-h-0 flex-1">
          <Rail />
          <main id="main-content" tabIndex={-1} className="min-w-0 flex-1 overflow-auto focus:outline-none">
            <MainArea />
          </main>
        </div>
        <LogFooter />
      </div>
      <SettingsListeners />
      <HelpDrawer />
      <DialogLayer />
      <FirstRunWizard mode="idle" />
      <KeyboardOverlay />
      <CheatSheet />
      <CheatSheetDrawer />
      <Palette />
      <BatchProgressCard />
      <CloneDialog />
      <SideBySide />
      <StudioTools />
      <NotificationCenter />
      <MultiCloneWizard />
      <WorkspaceManager />
      <OAuthDialog />
      <ModeDialog />
      <ShortcutList />
      <UpdateNotice />
    </>
  );
}
