import { useQueryClient } from '@tanstack/react-query';
import { useState } from 'react';
import { create } from 'zustand';
import { Modal } from '../components/Overlay';
import { client } from '../ipc/client';
import { errorText } from '../ipc/invoke';
import { copyText, shell } from '../ipc/shell';
import type { OAuthBegin } from '../ipc/types';
import { OAUTH_PROVIDERS, type OAuthProvider } from './forgeAccounts';

const useOAuth = create<{ open: boolean }>(() => ({ open: false }));

export function openOAuthDialog(): void {
  useOAuth.setState({ open: true });
}

type Step = 'pick' | 'config' | 'waiting' | 'done' | 'failed';

// Checks the form in the order the user reads it; null when it can go on.
export function oauthFormError(host: string, clientId: string, accountId: string): string | null {
  if (!host.trim()) return 'host is required';
  if (!clientId.trim()) return 'client_id is required';
  if (!accountId.trim()) return 'account id is required (e.g. github-personal, gitlab-work)';
  return null;
}

export function OAuthDialog() {
  const open = useOAuth((s) => s.open);
  if (!open) return null;
  return <OAuthFlow onClose={() => useOAuth.setState({ open: false })} />;
}

function OAuthFlow({ onClose }: { onClose: () => void }) {
  const qc = useQueryClient();
  const [step, setStep] = useState<Step>('pick');
  const [provider, setProvider] = useState<OAuthProvider>(OAUTH_PROVIDERS[0]);
  const [host, setHost] = useState('');
  const [accountId, setAccountId] = useState('');
  const [label, setLabel] = useState('');
  const [clientId, setClientId] = useState('');
  const [secret, setSecret] = useState('');
  const [scopes, setScopes] = useState('');
  const [username, setUsername] = useState('');
  const [formError, setFormError] = useState<string | null>(null);
  const [begin, setBegin] = useState<OAuthBegin | null>(null);
  const [message, setMessage] = useState('');

  const pick = (p: OAuthProvider) => {
    setProvider(p);
    setHost(p.host);
    setScopes(p.scopes);
    setStep('config');
  };

  const start = async () => {
    const err = oauthFormError(host, clientId, accountId);
    setFormError(err);
    if (err) return;
    const cleanHost = host.trim().toLowerCase();
    try {
      const b = await client.oauthFullFlowBegin({ provider: provider.id, host: cleanHost, client_id: clientId, scopes, preferred_port: 0 });
      setBegin(b);
      setStep('waiting');
      shell.openExternal(b.authorize_url).catch(() => undefined);
      const done = await client.oauthFullFlowComplete({
        provider: provider.id,
        host: cleanHost,
        client_id: clientId,
        client_secret: secret || null,
        redirect_uri: b.redirect_uri,
        code_verifier: b.code_verifier,
        port: b.port,
        account_id: accountId,
        label: label || accountId,
        username: username || null,
        timeout_secs: 300,
      });
      if (!done.exchanged) throw new Error(done.message || 'Unknown error');
      setMessage(`${done.account.account_id} on ${done.account.host}`);
      setStep('done');
      void qc.invalidateQueries({ queryKey: ['multiforge'] });
    } catch (e) {
      setMessage(errorText(e) || 'Unknown error');
      setStep('failed');
    }
  };

  return (
    <Modal title="Add account via OAuth" onClose={onClose} width="w-[520px]" labelledBy="orv-oauth-title">
      <div className="flex flex-col gap-3 p-5 text-sm">
        {step === 'pick' &&
          OAUTH_PROVIDERS.map((p) => (
            <button key={p.id} type="button" className="card flex flex-col items-start gap-1 p-3 text-start hover:border-border-strong" onClick={() => pick(p)}>
              <span className="font-semibold">{p.label}</span>
              <span className="text-xs text-text-dim">
                {p.host} · {p.scopeHint}
              </span>
            </button>
          ))}
        {step === 'config' && (
          <>
            <div className="flex items-center justify-between">
              <h3 className="font-semibold">Configure {provider.label} OAuth</h3>
              <button type="button" className="btn-ghost btn-sm" onClick={() => setStep('pick')}>
                back
              </button>
            </div>
            <p className="text-xs text-text-muted">{provider.help}</p>
            {provider.hostEditable && <Field label="Host" value={host} onChange={setHost} />}
            <Field label="Account id (local)" value={accountId} onChange={setAccountId} placeholder={`${provider.id}-personal`} />
            <Field label="Display label" value={label} onChange={setLabel} placeholder="Personal" />
            <Field label="Client ID" value={clientId} onChange={setClientId} />
            <Field label="Client Secret (optional, leave empty for PKCE-only public clients)" value={secret} onChange={setSecret} secret />
            <Field label="Scopes" value={scopes} onChange={setScopes} />
            <Field label="Username (optional; we will fetch it from the API on success if blank)" value={username} onChange={setUsername} />
            {formError && <p className="text-xs text-status-behind">{formError}</p>}
            <button type="button" className="btn-primary self-end" onClick={() => void start()}>
              Continue in browser
            </button>
          </>
        )}
        {step === 'waiting' && begin && (
          <>
            <p>Waiting for the browser callback on port {begin.port}</p>
            <code className="break-all rounded bg-bg-elev p-2 text-xs">{begin.authorize_url}</code>
            <div className="flex gap-2">
              <button type="button" className="btn btn-sm" onClick={() => shell.openExternal(begin.authorize_url).catch(() => undefined)}>
                Open in browser
              </button>
              <button type="button" className="btn btn-sm" onClick={() => copyText(begin.authorize_url).catch(() => undefined)}>
                Copy URL
              </button>
              <button type="button" className="btn btn-sm" onClick={onClose}>
                Cancel
              </button>
            </div>
          </>
        )}
        {step === 'done' && <p className="text-status-clean">Signed in successfully. {message}</p>}
        {step === 'failed' && (
          <>
            <h3 className="font-semibold text-status-behind">OAuth failed</h3>
            <p className="whitespace-pre-wrap text-xs text-text-muted">{message}</p>
            <div className="flex justify-end gap-2">
              <button type="button" className="btn btn-sm" onClick={onClose}>
                Close
              </button>
              <button type="button" className="btn-primary btn-sm" onClick={() => setStep('config')}>
                Try again
              </button>
            </div>
          </>
        )}
      </div>
    </Modal>
  );
}

function Field({
  label,
  value,
  onChange,
  placeholder,
  secret,
}: {
  label: string;
  value: string;
  onChange: (v: string) => void;
  placeholder?: string;
  secret?: boolean;
}) {
  return (
    <label className="flex flex-col gap-1 text-xs">
      {label}
      <input className="input" type={secret ? 'password' : 'text'} value={value} placeholder={placeholder} onChange={(e) => onChange(e.target.value)} />
    </label>
  );
}
