import { useEffect } from 'react';
import { setToggle, useToggles } from './toggles';
import { useShortcutSections } from './lists';

const PEEK_MS = 300;
let pressedAt = 0;

export function notePeekStart(): void {
  pressedAt = Date.now();
}

// Holding ? peeks (released after 300 ms hides it); a quick tap pins it until Escape.
export function shouldHideOnRelease(pressed: number, released: number): boolean {
  return released - pressed > PEEK_MS;
}

export function KeyboardOverlay() {
  const open = useToggles((t) => t.overlay);
  const sections = useShortcutSections();

  useEffect(() => {
    if (!open) return;
    const onUp = (e: KeyboardEvent) => {
      if ((e.key === '?' || e.key === '/' || e.key === 'Shift') && shouldHideOnRelease(pressedAt, Date.now())) setToggle('overlay', false);
    };
    const onKey = (e: KeyboardEvent) => e.key === 'Escape' && setToggle('overlay', false);
    window.addEventListener('keyup', onUp);
    window.addEventListener('keydown', onKey);
    return () => {
      window.removeEventListener('keyup', onUp);
      window.removeEventListener('keydown', onKey);
    };
  }, [open]);

  if (!open) return null;
  return (
    <div className="fixed inset-0 z-[72] flex items-center justify-center bg-black/50" onMouseDown={(e) => e.target === e.currentTarget && setToggle('overlay', false)}>
      <div role="dialog" aria-label="Keyboard shortcuts" className="card w-[720px] max-w-[94vw] p-5 animate-fade-in">
        <div className="flex items-center justify-between">
          <h2 className="text-base font-semibold">Keyboard shortcuts</h2>
          <span className="text-xs text-text-dim">Hold ? to peek, tap ? to pin, Esc to close</span>
        </div>
        <div className="mt-4 grid grid-cols-1 gap-4 md:grid-cols-3">
          {sections.map((s) => (
            <section key={s.title}>
              <h3 className="mb-2 text-xs font-semibold uppercase text-text-dim">{s.title}</h3>
              <ul className="flex flex-col gap-1 text-sm">
                {s.items.map((i) => (
                  <li key={`${i.keys}-${i.label}`} className="flex items-center justify-between gap-2">
                    <span className="text-text-muted">{i.label}</span>
                    <kbd className="rounded border border-border px-1.5 font-mono text-[11px]">{i.keys}</kbd>
                  </li>
                ))}
              </ul>
            </section>
          ))}
        </div>
      </div>
    </div>
  );
}
