import { useEffect } from 'react';
import { useTranslation } from 'react-i18next';
import { AreaFrame } from '../../components/AreaFrame';
import { EmptyState } from '../../components/ViewState';
import { listenWhileMounted } from '../../ipc/invoke';
import { ui, useUi } from '../../state/store';
import { AppearanceCard } from './AppearanceCard';
import { HotkeySlots } from './HotkeySlots';
import { McpApproval } from './McpApproval';

function Folders() {
  const config = useUi((s) => s.config);
  const { t } = useTranslation();
  if (!config) return <EmptyState title="The configuration is not loaded." body="Folder settings appear once it can be read." />;
  return (
    <section className="card p-5">
      <h2 className="text-lg font-semibold">{t('settings.roots')}</h2>
      <p className="text-sm text-text-muted">{t('settings.roots_hint')}</p>
      <ul className="mt-2 font-mono text-xs">
        {config.roots.map((r) => (
          <li key={r}>{r}</li>
        ))}
      </ul>
      <h3 className="mt-4 font-semibold">{t('settings.extra_paths')}</h3>
      {config.extra_paths.length === 0 ? (
        <p className="text-xs text-text-dim">{t('settings.extra_paths_empty')}</p>
      ) : (
        <ul className="font-mono text-xs">
          {config.extra_paths.map((p) => (
            <li key={p}>{p}</li>
          ))}
        </ul>
      )}
    </section>
  );
}

export function SettingsArea() {
  return (
    <AreaFrame area="settings" eyebrow="Settings" title="Settings">
      <AppearanceCard />
      <Folders />
      <HotkeySlots />
      <McpApproval />
    </AreaFrame>
  );
}

// Mounted while any route shows: the tray and the agent bridge can ask for settings anywhere.
export function SettingsListeners() {
  useEffect(() => {
    const offs = [
      listenWhileMounted('tray::open-settings', () => ui().setSettingsOpen(true)),
      listenWhileMounted('mcp::approval-required', () => {
        ui().setSettingsOpen(true);
        requestAnimationFrame(() => document.getElementById('settings-account')?.scrollIntoView({ block: 'start' }));
      }),
    ];
    return () => offs.forEach((off) => off());
  }, []);
  return null;
}
