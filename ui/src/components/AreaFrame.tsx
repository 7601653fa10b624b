import type { UseQueryResult } from '@tanstack/react-query';
import type { ReactNode } from 'react';
import { EmptyState, ErrorState, LoadingState } from './ViewState';

export function AreaFrame({
  area,
  eyebrow,
  title,
  subtitle,
  actions,
  children,
}: {
  area: string;
  eyebrow: string;
  title: string;
  subtitle?: string;
  actions?: ReactNode;
  children: ReactNode;
}) {
  return (
    <section className="flex min-h-full flex-col gap-4 p-6" data-area={area} aria-labelledby={`area-${area}-title`}>
      <header className="flex items-end justify-between gap-4">
        <div>
          <div className="text-xs font-semibold uppercase tracking-wide text-brand-green">{eyebrow}</div>
          <h1 id={`area-${area}-title`} className="text-2xl font-semibold">
            {title}
          </h1>
          {subtitle && <p className="mt-1 text-sm text-text-muted">{subtitle}</p>}
        </div>
        {actions}
      </header>
      {children}
    </section>
  );
}

// Loading, error, empty or the content of one query, the same way in every area.
export function QueryView<T>({
  query,
  errorTitle,
  isEmpty,
  empty,
  children,
}: {
  query: UseQueryResult<T>;
  errorTitle: string;
  isEmpty: (data: T) => boolean;
  empty: { title: string; body?: string; action?: ReactNode };
  children: (data: T) => ReactNode;
}) {
  if (query.isPending) return <LoadingState />;
  if (query.isError && query.data === undefined)
    return <ErrorState title={errorTitle} error={query.error} onRetry={() => void query.refetch()} />;
  const data = query.data as T;
  if (isEmpty(data)) return <EmptyState {...empty} />;
  return <>{children(data)}</>;
}
