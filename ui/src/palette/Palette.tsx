import { useQueryClient } from '@tanstack/react-query';
import { Search } from 'lucide-react';
import { useEffect, useMemo, useRef, useState } from 'react';
import { useRepos } from '../state/repoData';
import { ui, useUi } from '../state/store';
import { paletteActions } from './actions';
import { buildEntries, filterEntries } from './entries';

export function Palette() {
  const open = useUi((s) => s.paletteOpen);
  if (!open) return null;
  return <PaletteCard />;
}

function PaletteCard() {
  const qc = useQueryClient();
  const { repos } = useRepos();
  const selectedRepo = useUi((s) => s.selectedRepo);
  const focusModeRepo = useUi((s) => s.focusModeRepo);
  const [query, setQuery] = useState('');
  const [active, setActive] = useState(0);
  const inputRef = useRef<HTMLInputElement>(null);
  const listRef = useRef<HTMLUListElement>(null);

  const entries = useMemo(
    () => buildEntries({ repos, selectedRepo, focusModeRepo }, paletteActions(qc, repos)),
    [repos, selectedRepo, focusModeRepo, qc],
  );
  const shown = useMemo(() => filterEntries(entries, query), [entries, query]);

  useEffect(() => inputRef.current?.focus(), []);
  useEffect(() => setActive(0), [query]);
  useEffect(() => {
    listRef.current?.querySelector(`[data-index="${active}"]`)?.scrollIntoView({ block: 'nearest' });
  }, [active]);

  const close = () => ui().setPaletteOpen(false);
  const run = (i: number) => {
    const e = shown[i];
    if (!e) return;
    close();
    e.run();
  };

  return (
    <div
      className="fixed inset-0 z-[75] flex items-start justify-center bg-black/50 pt-[12vh]"
      onMouseDown={(e) => e.target === e.currentTarget && close()}
    >
      <div role="dialog" aria-modal="true" aria-label="Command palette" className="card w-[640px] max-w-[94vw] overflow-hidden animate-fade-in">
        <div className="flex items-center gap-2 border-b border-border px-3 py-2">
          <Search className="h-4 w-4 text-text-dim" aria-hidden />
          <input
            ref={inputRef}
            className="flex-1 bg-transparent py-1 text-sm outline-none"
            placeholder="Type a command or repo name..."
            aria-label="Command"
            role="combobox"
            aria-expanded="true"
            aria-controls="orv-palette-list"
            aria-activedescendant={shown[active] ? `orv-palette-${active}` : undefined}
            value={query}
            onChange={(e) => setQuery(e.target.value)}
            onKeyDown={(e) => {
              if (e.key === 'Escape') {
                e.preventDefault();
                close();
              } else if (e.key === 'ArrowDown') {
                e.preventDefault();
                setActive((a) => Math.min(a + 1, shown.length - 1));
              } else if (e.key === 'ArrowUp') {
                e.preventDefault();
                setActive((a) => Math.max(a - 1, 0));
              } else if (e.key === 'Enter') {
                e.preventDefault();
                run(active);
              }
            }}
          />
          <kbd className="rounded border border-border px-1.5 text-[10px] text-text-dim">Esc</kbd>
        </div>
        <ul id="orv-palette-list" ref={listRef} role="listbox" className="max-h-[60vh] overflow-auto py-1">
          {shown.length === 0 && <li className="px-4 py-6 text-center text-sm text-text-muted">No matches.</li>}
          {shown.map((e, i) => (
            <li key={e.id} role="presentation">
              {(i === 0 || shown[i - 1].group !== e.group) && (
                <div className="px-3 pb-1 pt-2 text-[10px] font-semibold uppercase tracking-wide text-text-dim">{e.group}</div>
              )}
              <div
                id={`orv-palette-${i}`}
                role="option"
                aria-selected={i === active}
                data-index={i}
                className={`mx-1 flex cursor-pointer items-center gap-3 rounded-md px-3 py-1.5 text-sm ${
                  i === active ? 'bg-brand-green/15 text-text-primary' : 'text-text-muted'
                }`}
                onMouseEnter={() => setActive(i)}
                onClick={() => run(i)}
              >
                <span className="flex-1 truncate">{e.label}</span>
                {e.hint && <span className="max-w-[50%] truncate font-mono text-xs text-text-dim">{e.hint}</span>}
              </div>
            </li>
          ))}
        </ul>
      </div>
    </div>
  );
}
