import { AlertCircle, Inbox, RotateCw } from 'lucide-react';
import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { errorText } from '../ipc/invoke';

// The three states every view has besides its content.

export function LoadingState({ label, rows = 3 }: { label?: string; rows?: number }) {
  const { t } = useTranslation();
  return (
    <div role="status" aria-live="polite" className="flex flex-col gap-2 p-4" data-state="loading">
      <span className="sr-only">{label ?? t('common.loading')}</span>
      {Array.from({ length: rows }, (_, i) => (
        <div key={i} className="orv-skeleton h-10 rounded-lg" />
      ))}
    </div>
  );
}

export function EmptyState({ title, body, action }: { title: string; body?: string; action?: ReactNode }) {
  return (
    <div className="flex flex-col items-center justify-center gap-2 p-10 text-center" data-state="empty">
      <Inbox className="h-8 w-8 text-text-dim" aria-hidden />
      <h3 className="text-base font-semibold">{title}</h3>
      {body && <p className="max-w-md text-sm text-text-muted">{body}</p>}
      {action}
    </div>
  );
}

export function ErrorState({ title, error, onRetry }: { title: string; error: unknown; onRetry?: () => void }) {
  const { t } = useTranslation();
  return (
    <div role="alert" className="flex flex-col items-center justify-center gap-2 p-10 text-center" data-state="error">
      <AlertCircle className="h-8 w-8 text-status-behind" aria-hidden />
      <h3 className="text-base font-semibold">{title}</h3>
      <p className="max-w-lg whitespace-pre-wrap break-words font-mono text-xs text-text-muted" data-testid="error-text">
        {errorText(error)}
      </p>
      {onRetry && (
        <button type="button" className="btn btn-sm mt-2" onClick={onRetry}>
          <RotateCw className="h-3.5 w-3.5" aria-hidden /> {t('common.retry')}
        </button>
      )}
    </div>
  );
}
