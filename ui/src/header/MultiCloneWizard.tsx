import { useQueryClient } from '@tanstack/react-query';
import { useState } from 'react';
import { alert } from '../components/dialogs';
import { FolderField } from '../components/FolderField';
import { Modal } from '../components/Overlay';
import { client } from '../ipc/client';
import { errorText } from '../ipc/invoke';
import { invalidateAllStatuses, keys } from '../ipc/keys';
import type { MultiCloneResult } from '../ipc/types';
import { ui, useUi } from '../state/store';
import { clampParallelism } from './names';

export function splitUrls(text: string): string[] {
  return text
    .split(/[\n,]/)
    .map((u) => u.trim())
    .filter(Boolean);
}

const STEPS = ['URLs', 'Destination', 'Review'];

export function MultiCloneWizard() {
  const open = useUi((s) => s.multiCloneOpen);
  if (!open) return null;
  return <Wizard />;
}

function Wizard() {
  const qc = useQueryClient();
  const [step, setStep] = useState(0);
  const [text, setText] = useState('');
  const [root, setRoot] = useState('');
  const [parallelism, setParallelism] = useState('3');
  const [busy, setBusy] = useState(false);
  const [result, setResult] = useState<MultiCloneResult | null>(null);
  const urls = splitUrls(text);
  const reset = () => {
    setStep(0);
    setText('');
    setRoot('');
    setParallelism('3');
    setResult(null);
  };
  const close = () => {
    if (busy) return;
    reset();
    ui().set({ multiCloneOpen: false });
  };
  const run = async () => {
    setBusy(true);
    try {
      const r = await client.multiClone(urls, root, clampParallelism(parallelism));
      setResult(r);
      await Promise.all([qc.invalidateQueries({ queryKey: keys.reposAll() }), invalidateAllStatuses(qc)]);
    } catch (e) {
      await alert('Multi-clone failed.', errorText(e));
    } finally {
      setBusy(false);
    }
  };
  return (
    <Modal title="Clone repositories" onClose={close} locked={busy} width="w-[600px]" labelledBy="orv-multiclone-title">
      <div className="flex flex-col gap-3 p-5 text-sm">
        <ol className="flex gap-3 text-xs">
          {STEPS.map((s, i) => (
            <li key={s} className={i === step ? 'font-semibold text-brand-green' : 'text-text-dim'}>
              {s}
            </li>
          ))}
        </ol>
        {result ? (
          <>
            <p>
              {result.ok_count} cloned, {result.error_count} errors
            </p>
            <ul className="max-h-60 overflow-auto font-mono text-xs">
              {result.outcomes.map((o) => (
                <li key={o.url} className={o.ok ? '' : 'text-status-behind'}>
                  {o.url} → {o.ok ? o.destination : o.error}
                </li>
              ))}
            </ul>
            <button type="button" className="btn self-end" onClick={reset}>
              New batch
            </button>
          </>
        ) : step === 0 ? (
          <label className="flex flex-col gap-1">
            Git URLs
            <textarea className="input h-40 font-mono" value={text} onChange={(e) => setText(e.target.value)} />
            <span className="text-xs text-text-dim">{urls.length} URL(s)</span>
          </label>
        ) : step === 1 ? (
          <>
            <FolderField
              label="Destination parent"
              value={root}
              onChange={setRoot}
              onPickError={(e) => alert('Folder picker failed.', errorText(e))}
            />
            <label className="flex flex-col gap-1">
              Parallelism (1-8)
              <input
                className="input w-24"
                value={parallelism}
                onChange={(e) => setParallelism(e.target.value)}
                onBlur={() => setParallelism(String(clampParallelism(parallelism)))}
              />
            </label>
          </>
        ) : (
          <>
            <ul className="max-h-48 overflow-auto font-mono text-xs">
              {urls.map((u) => (
                <li key={u}>{u}</li>
              ))}
            </ul>
            <p>
              Clone {urls.length} into {root}
            </p>
          </>
        )}
        {!result && (
          <div className="flex justify-end gap-2">
            <button type="button" className="btn" disabled={busy} onClick={close}>
              Cancel
            </button>
            {step > 0 && (
              <button type="button" className="btn" disabled={busy} onClick={() => setStep(step - 1)}>
                Back
              </button>
            )}
            {step < 2 ? (
              <button
                type="button"
                className="btn-primary"
                disabled={(step === 0 && urls.length === 0) || (step === 1 && !root.trim())}
                onClick={() => setStep(step + 1)}
              >
                Continue
              </button>
            ) : (
              <button type="button" className="btn-primary" disabled={busy} onClick={() => void run()}>
                {busy ? 'Cloning...' : `Clone ${urls.length}`}
              </button>
            )}
          </div>
        )}
      </div>
    </Modal>
  );
}
