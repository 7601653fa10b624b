import { useEffect } from 'react';
import { AppearanceLayer } from '../appearance/AppearanceLayer';
import { DialogLayer } from '../components/DialogLayer';
import { FeedbackLayer } from '../feedback/FeedbackLayer';
import { FirstRunWizard } from '../help/FirstRunWizard';
import { localDate, recordEvent } from '../ipc/telemetry';
import { isFirstRun, useConfigQuery } from '../state/repoData';
import { readKey, storageKeys, writeKey } from '../state/storage';
import { ui, useUi } from '../state/store';
import { Frame } from './Frame';
import { useFrameEffects } from './useFrameEffects';

function recordStart(telemetry: boolean | undefined) {
  if (telemetry !== true) return;
  recordEvent('app_started');
  const today = localDate();
  if (readKey(storageKeys.dailyOpen) !== today) {
    writeKey(storageKeys.dailyOpen, today);
    recordEvent('daily_open');
  }
}

// Loading, first run or the frame.
export function Root({ startRepo }: { startRepo: string | null }) {
  const configQuery = useConfigQuery();
  const config = useUi((s) => s.config);
  const configDone = configQuery.isSuccess || configQuery.isError;
  useFrameEffects(startRepo, configDone);

  useEffect(() => {
    if (!configQuery.data || ui().config) return;
    ui().set({ config: configQuery.data });
    recordStart(configQuery.data.telemetry_enabled);
  }, [configQuery.data]);

  if (!configDone || (configQuery.isSuccess && !config)) {
    return (
      <>
        <AppearanceLayer />
        <div className="flex h-full items-center justify-center text-sm text-text-muted" role="status">
          loading config...
        </div>
      </>
    );
  }

  if (config && isFirstRun(config)) {
    return (
      <FeedbackLayer>
        <AppearanceLayer />
        <FirstRunWizard mode="page" />
        <DialogLayer />
      </FeedbackLayer>
    );
  }

  return (
    <FeedbackLayer>
      <Frame configError={configQuery.isError ? configQuery.error : null} onRetryConfig={() => void configQuery.refetch()} />
    </FeedbackLayer>
  );
}
