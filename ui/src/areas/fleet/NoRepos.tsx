import { useTranslation } from 'react-i18next';
import { EmptyState } from '../../components/ViewState';
import { ui } from '../../state/store';

export function NoRepos() {
  const { t } = useTranslation();
  return (
    <EmptyState
      title={t('dashboard.no_repos')}
      body={t('dashboard.configure_roots')}
      action={
        <div className="mt-2 flex gap-2">
          <button type="button" className="btn-primary btn-sm" onClick={() => ui().setSettingsOpen(true)}>
            Open settings
          </button>
          <button type="button" className="btn btn-sm" onClick={() => ui().setCloneDialogOpen(true)}>
            Clone repository
          </button>
        </div>
      }
    />
  );
}
