import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { confirm } from '../../components/dialogs';
import { ErrorState, LoadingState } from '../../components/ViewState';
import { client } from '../../ipc/client';
import { scrubError } from '../../ipc/scrub';

function when(value: number | string | null | undefined): string {
  if (value === null || value === undefined || value === '') return 'Not granted';
  const ms = typeof value === 'number' ? (value < 1e12 ? value * 1000 : value) : Date.parse(value);
  return Number.isFinite(ms) ? new Date(ms).toLocaleString() : String(value);
}

// The account section: the agent bridge's session and the one-time approval of a sensitive action.
export function McpApproval() {
  const qc = useQueryClient();
  const { t } = useTranslation();
  const q = useQuery({ queryKey: ['mcp', 'security'], queryFn: () => client.mcpSecurityStatus(), retry: false });
  const [message, setMessage] = useState<string | null>(null);
  const status = q.data;
  const approve = async () => {
    const yes = await confirm(
      'Approve one sensitive MCP action?',
      'This creates a single-use capability for 60 seconds. It is consumed by the first destructive, credential, shell, or app-control MCP request.',
      { dangerous: true, confirmLabel: 'Approve once' },
    );
    if (!yes) return;
    try {
      qc.setQueryData(['mcp', 'security'], await client.mcpDestructiveApprovalGrant());
      setMessage('One sensitive MCP action is approved for 60 seconds.');
    } catch (e) {
      setMessage(scrubError(e));
    }
  };
  return (
    <section className="card p-5" id="settings-account" data-testid="agent-bridge">
      <h2 className="text-lg font-semibold">{t('settings_cards.agent_bridge_title')}</h2>
      {q.isPending ? (
        <LoadingState rows={1} label={t('settings_cards.agent_bridge_loading')} />
      ) : q.isError ? (
        <ErrorState title={t('settings_cards.agent_bridge_error')} error={q.error} onRetry={() => void q.refetch()} />
      ) : (
        <>
          <dl className="mt-2 grid grid-cols-[auto_1fr] gap-x-4 gap-y-1 text-sm">
            <dt className="text-text-muted">Authenticated session</dt>
            <dd>{status?.authenticated ? String(status.generation ?? '') : 'Not active'}</dd>
            <dt className="text-text-muted">Expires</dt>
            <dd>{when(status?.approval_expires_at)}</dd>
          </dl>
          <button type="button" className="btn-danger btn-sm mt-3" disabled={!status?.authenticated} onClick={() => void approve()}>
            Approve next sensitive MCP action
          </button>
        </>
      )}
      {message && <p className="mt-2 text-xs text-text-muted">{message}</p>}
    </section>
  );
}
