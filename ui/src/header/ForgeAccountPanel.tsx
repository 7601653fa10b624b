import { useQueryClient } from '@tanstack/react-query';
import { Check } from 'lucide-react';
import { useState } from 'react';
import { confirm, prompt } from '../components/dialogs';
import { LoadingState } from '../components/ViewState';
import { client } from '../ipc/client';
import { errorText } from '../ipc/invoke';
import { keys } from '../ipc/keys';
import type { ForgeAccount, ForgeAccountList } from '../ipc/types';
import { useUi } from '../state/store';
import { useExpiringTokens, useForgeAccounts } from './ForgeAccountSwitcher';
import { PAT_PROVIDERS } from './forgeAccounts';
import { forgeAccountId } from './names';
import { openOAuthDialog } from './OAuthDialog';

export function ForgeAccountPanel() {
  const qc = useQueryClient();
  const repo = useUi((s) => s.selectedRepo);
  const accounts = useForgeAccounts();
  const expiring = useExpiringTokens();
  const [error, setError] = useState<string | null>(null);
  const [adding, setAdding] = useState(false);
  const [rotating, setRotating] = useState<string | null>(null);

  const apply = async (work: () => Promise<ForgeAccountList | unknown>) => {
    setError(null);
    try {
      const list = await work();
      if (list && typeof list === 'object' && 'accounts' in list) qc.setQueryData(keys.forgeAccounts(), list);
      else await qc.invalidateQueries({ queryKey: ['multiforge'] });
    } catch (e) {
      setError(errorText(e));
    }
  };

  const list = accounts.data;
  const groups = new Map<string, ForgeAccount[]>();
  for (const a of list?.accounts ?? []) {
    const k = `${a.provider}:${a.host}`;
    groups.set(k, [...(groups.get(k) ?? []), a]);
  }
  const shownError = error ?? (accounts.isError ? errorText(accounts.error) : null);

  return (
    <div className="flex flex-col gap-3 p-2 text-sm">
      <div className="flex items-center justify-between">
        <h3 className="font-semibold">Forge accounts</h3>
        <button type="button" className="btn btn-sm" onClick={() => setAdding((a) => !a)}>
          Add account
        </button>
      </div>
      {shownError && (
        <p role="alert" className="rounded-md bg-status-behind/10 px-2 py-1 text-xs text-status-behind">
          {shownError}
        </p>
      )}
      {adding && <AddAccountForm onSaved={(l) => void apply(async () => l).then(() => setAdding(false))} onError={setError} />}
      {(expiring.data ?? []).length > 0 && (
        <div>
          <h4 className="text-xs font-semibold uppercase text-text-dim">Token expiry</h4>
          {(expiring.data ?? []).map((t) => (
            <div key={t.account_id} className="flex items-center gap-2 py-1 text-xs">
              <span className="flex-1 truncate">
                {t.label} <span className="text-text-dim">{t.host}</span>
              </span>
              <span className={t.days_until_expiry < 0 ? 'text-status-behind' : 'text-status-dirty'}>
                {t.days_until_expiry < 0 ? 'expired' : `in ${t.days_until_expiry}d`}
              </span>
              <button type="button" className="btn-ghost btn-sm" onClick={() => setRotating(t.account_id)}>
                rotate
              </button>
            </div>
          ))}
        </div>
      )}
      {rotating && (
        <RotateForm
          accountId={rotating}
          onDone={() => setRotating(null)}
          onRotate={(token, expiresAt) => apply(() => client.tokenRotate(rotating, token, expiresAt || undefined))}
        />
      )}
      {accounts.isPending ? (
        <LoadingState rows={2} />
      ) : groups.size === 0 ? (
        <p className="py-2 text-center text-xs text-text-muted">No forge accounts configured yet.</p>
      ) : (
        [...groups.entries()].map(([key, group]) => (
          <div key={key}>
            <h4 className="text-xs font-semibold text-text-dim">
              {group[0].provider} @ {group[0].host}
            </h4>
            {group.map((a) => {
              const active = list?.active_per_host[key] === a.id;
              const thisRepo = !!repo && list?.repo_identities.some((r) => r.repo_path === repo && r.account_id === a.id);
              return (
                <div key={a.id} className="flex flex-wrap items-center gap-1 py-1">
                  <button
                    type="button"
                    className="btn-ghost btn-sm"
                    title="Use this account for the host"
                    onClick={() => void apply(() => client.multiforgeAccountSetActive(a.provider, a.host, a.id))}
                  >
                    {active ? <Check className="h-3.5 w-3.5 text-brand-green" aria-label="active" /> : <span className="w-3.5" />}
                    {a.label}
                  </button>
                  {a.oauth && <span className="pill bg-bg-elev text-text-muted">oauth</span>}
                  {thisRepo && <span className="pill bg-brand-green/15 text-brand-green">this repo</span>}
                  <span className="flex-1" />
                  <button
                    type="button"
                    className="btn-ghost btn-sm"
                    title="Rename this account"
                    onClick={async () => {
                      const label = await prompt({ title: 'Rename this account', initial: a.label, confirmLabel: 'Rename' });
                      if (label) void apply(() => client.multiforgeAccountUpsert({ ...a, label }, null));
                    }}
                  >
                    rename
                  </button>
                  <button type="button" className="btn-ghost btn-sm" onClick={() => setRotating(a.id)}>
                    rotate
                  </button>
                  {repo && (
                    <button
                      type="button"
                      className="btn-ghost btn-sm"
                      title="Use this account for the current repo"
                      onClick={() => void apply(() => client.multiforgeAccountRepoIdentitySet(repo, a.id))}
                    >
                      repo
                    </button>
                  )}
                  <button
                    type="button"
                    className="btn-ghost btn-sm text-status-behind"
                    onClick={async () => {
                      const yes = await confirm(
                        `Remove ${a.label}?`,
                        'Its stored token is deleted from the keychain. Repositories bound to it fall back to the host default.',
                        { dangerous: true, confirmLabel: 'Remove' },
                      );
                      if (yes) void apply(() => client.multiforgeAccountRemove(a.id));
                    }}
                  >
                    remove
                  </button>
                </div>
              );
            })}
          </div>
        ))
      )}
      {repo && (
        <button type="button" className="btn-ghost btn-sm self-start" onClick={() => void apply(() => client.multiforgeAccountRepoIdentitySet(repo, ''))}>
          Clear per-repo override
        </button>
      )}
    </div>
  );
}

function AddAccountForm({ onSaved, onError }: { onSaved: (l: ForgeAccountList) => void; onError: (e: string) => void }) {
  const [provider, setProvider] = useState(PAT_PROVIDERS[0]);
  const [host, setHost] = useState(PAT_PROVIDERS[0].host);
  const [username, setUsername] = useState('');
  const [label, setLabel] = useState('');
  const [token, setToken] = useState('');
  const save = async () => {
    const account: ForgeAccount = {
      id: forgeAccountId(provider.id, host, username),
      provider: provider.stored,
      host,
      username,
      label: label || `${username} on ${host}`,
      note: null,
      expires_at: null,
      oauth: false,
    };
    try {
      onSaved(await client.multiforgeAccountUpsert(account, token));
    } catch (e) {
      onError(errorText(e));
    }
  };
  return (
    <div className="flex flex-col gap-2 rounded-lg border border-border p-2">
      <button type="button" className="btn-primary btn-sm self-start" onClick={openOAuthDialog}>
        Sign in with OAuth (browser flow)
      </button>
      <p className="text-xs text-text-dim">or paste a Personal Access Token below</p>
      <select
        className="input"
        aria-label="Provider"
        value={provider.id}
        onChange={(e) => {
          const p = PAT_PROVIDERS.find((x) => x.id === e.target.value) ?? PAT_PROVIDERS[0];
          setProvider(p);
          setHost(p.host);
        }}
      >
        {PAT_PROVIDERS.map((p) => (
          <option key={p.id} value={p.id}>
            {p.label}
          </option>
        ))}
      </select>
      <input className="input" aria-label="Host" value={host} onChange={(e) => setHost(e.target.value)} />
      <input className="input" placeholder="Username on that forge" value={username} onChange={(e) => setUsername(e.target.value)} />
      <input className="input" placeholder="Label" value={label} onChange={(e) => setLabel(e.target.value)} />
      <input className="input" type="password" placeholder="Token" value={token} onChange={(e) => setToken(e.target.value)} />
      <button type="button" className="btn-primary btn-sm self-end" disabled={!host || !username || !token} onClick={() => void save()}>
        Save account
      </button>
    </div>
  );
}

function RotateForm({
  accountId,
  onRotate,
  onDone,
}: {
  accountId: string;
  onRotate: (token: string, expiresAt: string) => Promise<void>;
  onDone: () => void;
}) {
  const [token, setToken] = useState('');
  const [expires, setExpires] = useState('');
  return (
    <div className="flex flex-col gap-2 rounded-lg border border-border p-2">
      <span className="text-xs text-text-dim">{accountId}</span>
      <input className="input" type="password" placeholder="New personal access token" value={token} onChange={(e) => setToken(e.target.value)} />
      <input
        className="input"
        placeholder="Optional expiry ISO-8601 (e.g. 2027-01-01T00:00:00Z)"
        value={expires}
        onChange={(e) => setExpires(e.target.value)}
      />
      <div className="flex justify-end gap-2">
        <button type="button" className="btn btn-sm" onClick={onDone}>
          Cancel
        </button>
        <button type="button" className="btn-primary btn-sm" disabled={!token} onClick={() => void onRotate(token, expires).then(onDone)}>
          Rotate
        </button>
      </div>
    </div>
  );
}
