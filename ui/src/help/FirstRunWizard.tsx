import { useQueryClient } from '@tanstack/react-query';
import { useEffect, useState } from 'react';
import { alert } from '../components/dialogs';
import { FolderField } from '../components/FolderField';
import { Modal } from '../components/Overlay';
import { client } from '../ipc/client';
import { errorText } from '../ipc/invoke';
import { keys } from '../ipc/keys';
import type { AiProvider } from '../ipc/types';
import { onWindowEvent } from '../ipc/windowEvents';
import { ui, useUi, type OrvMode } from '../state/store';

export const EMAIL_RE = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

// Lower rank first: P1 providers, then auto-detected ones.
export function providerRank(p: Pick<AiProvider, 'is_p1' | 'auto_detected'>): number {
  return (p.is_p1 ? 0 : 2) + (p.auto_detected ? 0 : 1);
}

export function withRoot(roots: string[], root: string): string[] {
  return root && !roots.includes(root) ? [...roots, root] : roots;
}

const MODES: [OrvMode, string][] = [
  ['beginner', 'Simple  -  sync first'],
  ['default', 'Daily  -  full developer'],
  ['pro', 'Pro  -  everything'],
];

// Full page on a first run; a dialog when asked for again.
export function FirstRunWizard({ mode }: { mode: 'page' | 'idle' }) {
  const [asked, setAsked] = useState(false);
  useEffect(() => (mode === 'idle' ? onWindowEvent('orv:open_first_run_wizard', () => setAsked(true)) : undefined), [mode]);
  if (mode === 'page') {
    return (
      <main id="main-content" className="flex min-h-full items-center justify-center p-6">
        <div className="card w-[620px] max-w-full">
          <Wizard onClose={() => undefined} />
        </div>
      </main>
    );
  }
  if (!asked) return null;
  return (
    <Modal onClose={() => setAsked(false)} width="w-[620px]">
      <Wizard onClose={() => setAsked(false)} />
    </Modal>
  );
}

function Wizard({ onClose }: { onClose: () => void }) {
  const qc = useQueryClient();
  const config = useUi((s) => s.config);
  const [step, setStep] = useState(1);
  const [root, setRoot] = useState('');
  const [orvMode, setOrvMode] = useState<OrvMode>('default');
  const [name, setName] = useState('');
  const [email, setEmail] = useState('');
  const [enableAi, setEnableAi] = useState(false);
  const [provider, setProvider] = useState<string | null>(null);
  const [providers, setProviders] = useState<AiProvider[] | null>(null);
  const [providersError, setProvidersError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);

  useEffect(() => {
    client.wizardGet().then(
      (a) => {
        if (!a) return;
        setName(a.identity_name ?? '');
        setEmail(a.identity_email ?? '');
        setEnableAi(!!a.enable_ai);
        setProvider(a.providers?.find((p) => p !== 'default') ?? null);
        if (a.mode === 'beginner' || a.mode === 'default' || a.mode === 'pro') setOrvMode(a.mode);
        if (a.roots?.[0]) setRoot(a.roots[0]);
      },
      () => undefined,
    );
  }, []);

  useEffect(() => {
    if (!enableAi || providers) return;
    client.aiProvidersList().then(
      (list) => setProviders([...(Array.isArray(list) ? list : [])].sort((a, b) => providerRank(a) - providerRank(b))),
      (e) => setProvidersError(errorText(e)),
    );
  }, [enableAi, providers]);

  const skip = async () => {
    try {
      ui().set({ config: await client.dismissFirstRun() });
      onClose();
    } catch (e) {
      await alert('Could not skip the wizard.', errorText(e));
    }
  };

  const finish = async () => {
    setSaving(true);
    try {
      // Every setting the back end requires comes from its own configuration, never a partial copy.
      const base = config ?? (await client.loadConfig());
      const next = { ...base, roots: withRoot(base.roots ?? [], root.trim()) };
      await client.saveConfig(next);
      ui().set({ config: next });
      await qc.invalidateQueries({ queryKey: keys.reposAll() });
    } catch (e) {
      setSaving(false);
      await alert('Saving the configuration failed.', errorText(e));
      return;
    }
    await client
      .wizardSubmit({
        roots: root.trim() ? [root.trim()] : [],
        identity_name: name.trim() || null,
        identity_email: email.trim() || null,
        providers: enableAi ? [provider ?? 'default'] : [],
        enable_ai: enableAi,
        mode: orvMode,
      })
      .catch(() => undefined);
    await client.modeSet(orvMode).catch(() => undefined);
    ui().set({ orvMode });
    try {
      ui().set({ config: await client.dismissFirstRun() });
    } catch {
      /* the saved roots already end the first run */
    }
    setSaving(false);
    onClose();
  };

  const emailBad = email.trim() !== '' && !EMAIL_RE.test(email.trim());
  return (
    <div className="flex flex-col gap-4 p-6" aria-labelledby="wizard-title" role="group">
      <div>
        <h1 id="wizard-title" className="text-xl font-semibold">
          Welcome to Orvane
        </h1>
        <p className="text-xs text-text-dim">
          Step {step} of 3
        </p>
      </div>
      {step === 1 && (
        <>
          <p className="text-sm text-text-muted">Point ORV at the folders that hold your repos. You can add more later.</p>
          <FolderField label="Root folder" value={root} onChange={setRoot} placeholder="/home/you/src" labelClassName="text-sm" />
          <fieldset className="flex flex-col gap-1 text-sm">
            <legend className="mb-1">How do you work?</legend>
            {MODES.map(([m, label]) => (
              <label key={m} className="flex items-center gap-2">
                <input type="radio" name="orv-mode" checked={orvMode === m} onChange={() => setOrvMode(m)} /> {label}
              </label>
            ))}
          </fieldset>
          <div className="flex justify-end gap-2">
            <button type="button" className="btn" onClick={() => void skip()}>
              Skip for now
            </button>
            <button type="button" className="btn-primary" disabled={!root.trim()} onClick={() => setStep(2)}>
              Continue
            </button>
          </div>
        </>
      )}
      {step === 2 && (
        <>
          <p className="text-sm text-text-muted">Used by git commit for new repos. Leave blank to keep your global git config.</p>
          <label className="flex flex-col gap-1 text-sm">
            Name
            <input className="input" placeholder="Your name" value={name} onChange={(e) => setName(e.target.value)} />
          </label>
          <label className="flex flex-col gap-1 text-sm">
            Email
            <input className="input" placeholder="you@example.com" value={email} onChange={(e) => setEmail(e.target.value)} />
          </label>
          {emailBad && <p className="text-xs text-status-dirty">That does not look like an email. Either fix it or clear the field to skip.</p>}
          <div className="flex justify-end gap-2">
            <button type="button" className="btn" onClick={() => setStep(1)}>
              Back
            </button>
            <button type="button" className="btn-primary" onClick={() => setStep(3)}>
              Continue
            </button>
          </div>
        </>
      )}
      {step === 3 && (
        <>
          <p className="text-sm text-text-muted">Optional. Generate commit messages and explain confusing git states later.</p>
          <label className="flex items-center gap-2 text-sm">
            <input type="checkbox" checked={enableAi} onChange={(e) => setEnableAi(e.target.checked)} /> Enable AI features
          </label>
          {enableAi &&
            (providersError ? (
              <p className="text-xs text-status-behind">
                Could not load providers: {providersError}. You can still enable AI and pick one later from Settings.
              </p>
            ) : !providers ? (
              <p className="text-xs text-text-muted">Loading providers...</p>
            ) : providers.length === 0 ? (
              <p className="text-xs text-text-muted">No providers reported. Pick one later from Settings.</p>
            ) : (
              <div className="grid grid-cols-2 gap-2">
                {providers.map((p) => (
                  <button
                    key={p.id}
                    type="button"
                    aria-pressed={provider === p.id}
                    className={`card p-3 text-start text-sm ${provider === p.id ? 'border-brand-green' : ''}`}
                    onClick={() => setProvider(provider === p.id ? null : p.id)}
                  >
                    <div className="font-medium">{p.display}</div>
                    <div className="text-xs text-text-dim">{p.default_model}</div>
                    <div className="mt-1 flex gap-1">
                      {p.is_p1 && <span className="pill bg-bg-elev">P1</span>}
                      {p.auto_detected && <span className="pill bg-bg-elev">live</span>}
                      {p.has_global_key && <span className="pill bg-bg-elev">key</span>}
                    </div>
                  </button>
                ))}
              </div>
            ))}
          <div className="flex justify-end gap-2">
            <button type="button" className="btn" onClick={() => setStep(2)}>
              Back
            </button>
            <button type="button" className="btn-primary" disabled={saving} onClick={() => void finish()}>
              {saving ? 'Saving...' : 'Finish'}
            </button>
          </div>
        </>
      )}
    </div>
  );
}
