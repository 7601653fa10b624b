import { create } from 'zustand';
import { providerWording } from '../ipc/providerError';
import { ui, type DialogState } from '../state/store';

// The shared alert and confirm: one dialog at a time, the rest wait their turn.
const waiting: DialogState[] = [];

function show(d: DialogState): void {
  if (ui().dialog) waiting.push(d);
  else ui().set({ dialog: d });
}

export function closeDialog(answer: boolean): void {
  const d = ui().dialog;
  if (!d) return;
  ui().set({ dialog: waiting.shift() ?? null });
  d.resolve(answer);
}

export function alert(headline: string, explainer = ''): Promise<void> {
  return new Promise((resolve) =>
    show({ kind: 'alert', headline, explainer: providerWording(explainer), resolve: () => resolve() }),
  );
}

export interface ConfirmOptions {
  dangerous?: boolean;
  confirmLabel?: string;
  cancelLabel?: string;
}

export function confirm(headline: string, explainer = '', options: ConfirmOptions = {}): Promise<boolean> {
  return new Promise((resolve) => show({ kind: 'confirm', headline, explainer, ...options, resolve }));
}

export interface PromptRequest {
  title: string;
  placeholder?: string;
  initial?: string;
  confirmLabel: string;
  resolve: (value: string | null) => void;
}

export const usePromptStore = create<{ prompt: PromptRequest | null }>(() => ({ prompt: null }));

export function prompt(options: Omit<PromptRequest, 'resolve'>): Promise<string | null> {
  return new Promise((resolve) => {
    usePromptStore.getState().prompt?.resolve(null);
    usePromptStore.setState({ prompt: { ...options, resolve } });
  });
}

export function closePrompt(value: string | null): void {
  const p = usePromptStore.getState().prompt;
  usePromptStore.setState({ prompt: null });
  p?.resolve(value);
}
