import { useEffect, useRef, useState } from 'react';
import { ErrorState, LoadingState } from '../ViewState';
import { languageFor, loadMonaco } from './monaco';

// A read-only or editable code view of one text; loaded on demand with its language mode.
export default function CodeEditor({ file, text, readOnly = true }: { file: string; text: string; readOnly?: boolean }) {
  const host = useRef<HTMLDivElement>(null);
  const [state, setState] = useState<'loading' | 'ready' | Error>('loading');

  useEffect(() => {
    let disposed = false;
    let dispose: (() => void) | null = null;
    loadMonaco().then(
      (m) => {
        if (disposed || !host.current) return;
        const model = m.editor.createModel(text, languageFor(m, file));
        const editor = m.editor.create(host.current, {
          model,
          readOnly,
          theme: 'orv-dark',
          automaticLayout: true,
          minimap: { enabled: false },
          fontFamily: 'JetBrains Mono, Consolas, monospace',
          fontSize: 13,
        });
        dispose = () => {
          editor.dispose();
          model.dispose();
        };
        setState('ready');
      },
      (e) => !disposed && setState(e instanceof Error ? e : new Error(String(e))),
    );
    return () => {
      disposed = true;
      dispose?.();
    };
  }, [file, text, readOnly]);

  return (
    <div className="relative h-full min-h-[320px] w-full" data-testid="code-editor">
      {state === 'loading' && <LoadingState label="Loading editor..." />}
      {state instanceof Error && <ErrorState title="The editor could not start." error={state} />}
      <div ref={host} className="absolute inset-0" />
    </div>
  );
}
