import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { EmptyState, ErrorState, LoadingState } from '../../components/ViewState';
import { client } from '../../ipc/client';
import { errorText } from '../../ipc/invoke';
import { keys } from '../../ipc/keys';
import { useRepos } from '../../state/repoData';

// Nine slots binding repositories to Ctrl+Alt+1..9.
export function HotkeySlots() {
  const qc = useQueryClient();
  const { t } = useTranslation();
  const { repos } = useRepos();
  const q = useQuery({ queryKey: keys.hotkeySlots(), queryFn: () => client.hotkeySlotsList(), staleTime: 5_000, retry: false });
  const [saveError, setSaveError] = useState<unknown>(null);
  const bound = new Map((Array.isArray(q.data) ? q.data : []).map((s) => [s.slot, s.repo_path]));
  const reload = () => qc.invalidateQueries({ queryKey: keys.hotkeySlots() });
  const set = (slot: number, path: string) =>
    (path ? client.hotkeySlotSet(slot, path) : client.hotkeySlotClear(slot))
      .then(
        () => setSaveError(null),
        (e: unknown) => setSaveError(e),
      )
      .then(reload);
  return (
    <section className="card p-5" data-testid="hotkey-slots">
      <h2 className="text-lg font-semibold">{t('settings_cards.hotkeys_title')}</h2>
      <p className="text-sm text-text-muted">{t('settings_cards.hotkeys_hint')}</p>
      {q.isPending ? (
        <LoadingState rows={1} label={t('settings_cards.hotkeys_loading')} />
      ) : q.isError ? (
        <ErrorState title={t('settings_cards.hotkeys_error')} error={q.error} onRetry={() => void q.refetch()} />
      ) : repos.length === 0 && bound.size === 0 ? (
        <EmptyState title={t('settings_cards.hotkeys_empty')} body={t('settings_cards.hotkeys_empty_hint')} />
      ) : (
        <ul className="mt-3 grid grid-cols-1 gap-2 md:grid-cols-3">
          {Array.from({ length: 9 }, (_, i) => i + 1).map((slot) => (
            <li key={slot} className="flex items-center gap-2 text-sm">
              <span className="w-14 shrink-0">Slot {slot}</span>
              <select
                className="input min-w-0 flex-1 py-1"
                aria-label={`Slot ${slot}`}
                value={bound.get(slot) ?? ''}
                onChange={(e) => void set(slot, e.target.value)}
              >
                <option value="">- not bound -</option>
                {repos.map((r) => (
                  <option key={r.path} value={r.path}>
                    {r.name}
                  </option>
                ))}
              </select>
              <button type="button" className="btn-ghost btn-sm" disabled={!bound.get(slot)} onClick={() => void set(slot, '')}>
                Clear binding
              </button>
            </li>
          ))}
        </ul>
      )}
      {saveError !== null && (
        <p role="alert" className="mt-2 text-xs text-status-behind">
          {t('settings_cards.hotkeys_save_error')} {errorText(saveError)}
        </p>
      )}
    </section>
  );
}
