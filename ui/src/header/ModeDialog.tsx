import { useEffect, useState } from 'react';
import { Modal } from '../components/Overlay';
import { client } from '../ipc/client';
import { errorText } from '../ipc/invoke';
import type { ModeDescription } from '../ipc/types';
import { setToggle, useToggles } from '../palette/toggles';
import { ui, useUi, type OrvMode } from '../state/store';

export const BUILT_IN_MODES: ModeDescription[] = [
  {
    key: 'beginner',
    label: 'Beginner',
    blurb: 'Friendly labels, every destructive action behind a confirm dialog, advanced surfaces hidden.',
    destructive_hidden: true,
    advanced_visible: false,
    cli_shown: false,
  },
  {
    key: 'default',
    label: 'Default',
    blurb: 'Standard layout. Confirms only on truly destructive verbs.',
    destructive_hidden: false,
    advanced_visible: true,
    cli_shown: false,
  },
  {
    key: 'pro',
    label: 'Pro',
    blurb: 'All verbs visible, CLI equivalents shown under every button, fewer confirms.',
    destructive_hidden: false,
    advanced_visible: true,
    cli_shown: true,
  },
];

const isMode = (m: unknown): m is OrvMode => m === 'beginner' || m === 'default' || m === 'pro';

export function ModeDialog() {
  const open = useToggles((t) => t.modeDialog);
  const mode = useUi((s) => s.orvMode);
  const [cards, setCards] = useState<ModeDescription[]>(BUILT_IN_MODES);
  const [saving, setSaving] = useState<string | null>(null);
  const [failure, setFailure] = useState<string | null>(null);

  useEffect(() => {
    if (!open) return;
    let cancelled = false;
    client.modeDescriptions().then(
      (list) => !cancelled && setCards(Array.isArray(list) && list.length ? list : BUILT_IN_MODES),
      () => !cancelled && setCards(BUILT_IN_MODES),
    );
    client.modeKey().then(
      (m) => !cancelled && isMode(m) && ui().set({ orvMode: m }),
      () => undefined,
    );
    return () => {
      cancelled = true;
    };
  }, [open]);

  if (!open) return null;
  const close = () => setToggle('modeDialog', false);
  const choose = async (key: string) => {
    setSaving(key);
    try {
      await client.modeSet(key);
    } catch (e) {
      setFailure(errorText(e) || 'mode_set failed; running in-memory only');
    }
    if (isMode(key)) ui().set({ orvMode: key });
    setSaving(null);
    close();
  };
  return (
    <Modal title="Experience level" onClose={close} width="w-[720px]" labelledBy="orv-mode-title">
      <div className="p-5">
        <p className="text-sm text-text-muted">Pick how much of git ORV should surface. You can change this any time.</p>
        <div className="mt-4 grid grid-cols-1 gap-3 md:grid-cols-3">
          {cards.map((c) => (
            <button
              key={c.key}
              type="button"
              disabled={saving !== null}
              className={`card flex flex-col items-start gap-2 p-4 text-start disabled:opacity-60 ${
                mode === c.key ? 'border-brand-green' : 'hover:border-border-strong'
              }`}
              onClick={() => void choose(c.key)}
            >
              <div className="flex w-full items-center justify-between">
                <span className="font-semibold">{c.label}</span>
                {mode === c.key && <span className="pill bg-brand-green/15 text-brand-green">active</span>}
                {saving === c.key && <span className="pill bg-bg-elev text-text-muted">saving...</span>}
              </div>
              <p className="text-xs text-text-muted">{c.blurb}</p>
              <ul className="text-xs text-text-dim">
                <li>destructive verbs: {c.destructive_hidden ? 'gated by confirm' : 'inline'}</li>
                <li>advanced surfaces: {c.advanced_visible ? 'shown' : 'hidden'}</li>
                <li>CLI equivalents: {c.cli_shown ? 'visible' : 'hidden'}</li>
              </ul>
            </button>
          ))}
        </div>
        {failure && <p className="mt-3 text-xs text-status-dirty">{failure}</p>}
      </div>
    </Modal>
  );
}
