import { AlertTriangle, Info } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { useUi } from '../state/store';
import { closeDialog, closePrompt, usePromptStore } from './dialogs';

// Draws the one open alert or confirm, and the prompt.
export function DialogLayer() {
  const dialog = useUi((s) => s.dialog);
  const confirmRef = useRef<HTMLButtonElement>(null);

  useEffect(() => {
    if (!dialog) return;
    confirmRef.current?.focus();
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape') {
        e.preventDefault();
        e.stopPropagation();
        closeDialog(false);
      } else if (e.key === 'Enter') {
        e.preventDefault();
        e.stopPropagation();
        closeDialog(true);
      }
    };
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, [dialog]);

  return (
    <>
      {dialog && (
        <div
          className="fixed inset-0 z-[90] flex items-center justify-center bg-black/60 animate-fade-in"
          onMouseDown={(e) => {
            if (e.target === e.currentTarget) closeDialog(dialog.kind === 'alert');
          }}
        >
          <div role="alertdialog" aria-modal="true" aria-labelledby="orv-dialog-title" className="card w-[440px] max-w-[92vw] p-5">
            <div className="flex items-start gap-3">
              {dialog.dangerous ? (
                <AlertTriangle className="mt-0.5 h-5 w-5 shrink-0 text-status-behind" aria-hidden />
              ) : (
                <Info className="mt-0.5 h-5 w-5 shrink-0 text-brand-green" aria-hidden />
              )}
              <div className="min-w-0">
                <h2 id="orv-dialog-title" className="whitespace-pre-wrap break-words text-base font-semibold">
                  {dialog.headline}
                </h2>
                {dialog.explainer && (
                  <p className="mt-2 whitespace-pre-wrap break-words text-sm text-text-muted">{dialog.explainer}</p>
                )}
              </div>
            </div>
            <div className="mt-5 flex justify-end gap-2">
              {dialog.kind === 'confirm' && (
                <button type="button" className="btn" onClick={() => closeDialog(false)}>
                  {dialog.cancelLabel ?? 'Cancel'}
                </button>
              )}
              <button
                ref={confirmRef}
                type="button"
                className={dialog.dangerous ? 'btn-danger' : 'btn-primary'}
                onClick={() => closeDialog(true)}
              >
                {dialog.confirmLabel ?? (dialog.kind === 'confirm' ? 'Yes, continue' : 'OK')}
              </button>
            </div>
          </div>
        </div>
      )}
      <PromptDialog />
    </>
  );
}

function PromptDialog() {
  const request = usePromptStore((s) => s.prompt);
  const [value, setValue] = useState('');
  const inputRef = useRef<HTMLInputElement>(null);

  useEffect(() => {
    if (!request) return;
    setValue(request.initial ?? '');
    requestAnimationFrame(() => inputRef.current?.focus());
  }, [request]);

  if (!request) return null;
  return (
    <div
      className="fixed inset-0 z-[91] flex items-center justify-center bg-black/60"
      onMouseDown={(e) => {
        if (e.target === e.currentTarget) closePrompt(null);
      }}
    >
      <form
        className="card w-[420px] max-w-[92vw] p-5"
        onSubmit={(e) => {
          e.preventDefault();
          closePrompt(value);
        }}
      >
        <div className="flex items-center justify-between">
          <h2 className="text-base font-semibold">{request.title}</h2>
          <span className="pill bg-bg-elev text-text-dim">Esc</span>
        </div>
        <input
          ref={inputRef}
          className="input mt-3 w-full"
          value={value}
          placeholder={request.placeholder}
          onChange={(e) => setValue(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === 'Escape') {
              e.preventDefault();
              e.stopPropagation();
              closePrompt(null);
            }
          }}
        />
        <div className="mt-4 flex justify-end gap-2">
          <button type="button" className="btn" onClick={() => closePrompt(null)}>
            Cancel
          </button>
          <button type="submit" className="btn-primary">
            {request.confirmLabel}
          </button>
        </div>
      </form>
    </div>
  );
}
