import { useState } from 'react';
import { Drawer } from '../components/Overlay';
import { categoriesOf, filterBindings } from './builtins';
import { useShortcutBindings } from './lists';
import { setToggle, useToggles } from './toggles';

export function ShortcutList() {
  const open = useToggles((t) => t.shortcutList);
  const bindings = useShortcutBindings();
  const [filter, setFilter] = useState('');
  const [advanced, setAdvanced] = useState(true);
  const [category, setCategory] = useState<string | null>(null);
  if (!open) return null;
  const shown = filterBindings(bindings, filter, advanced, category);
  const groups = categoriesOf(shown);
  return (
    <Drawer title="Keyboard shortcuts" onClose={() => setToggle('shortcutList', false)} width="w-[460px]">
      <div className="flex flex-col gap-3 p-4 text-sm">
        <span className="text-xs text-text-dim">Shift+? toggles, Esc closes</span>
        <input className="input" placeholder="Filter (label, keys, context)..." value={filter} onChange={(e) => setFilter(e.target.value)} />
        <div className="flex flex-wrap items-center gap-1">
          <label className="me-2 flex items-center gap-1 text-xs">
            <input type="checkbox" checked={advanced} onChange={(e) => setAdvanced(e.target.checked)} /> advanced
          </label>
          {['all', ...categoriesOf(bindings)].map((c) => {
            const selected = c === 'all' ? category === null : category === c;
            return (
              <button
                key={c}
                type="button"
                className={`pill ${selected ? 'bg-brand-green/15 text-brand-green' : 'bg-bg-elev text-text-muted'}`}
                onClick={() => setCategory(c === 'all' || category === c ? null : c)}
              >
                {c}
              </button>
            );
          })}
        </div>
        {shown.length === 0 ? (
          <p className="py-6 text-center text-text-muted">No shortcuts match. Try a different filter.</p>
        ) : (
          groups.map((g) => (
            <section key={g}>
              <h3 className="mb-1 text-xs font-semibold uppercase text-text-dim">{g}</h3>
              <ul className="flex flex-col gap-1">
                {shown
                  .filter((x) => x.category === g)
                  .map((x) => (
                    <li key={`${x.keys}-${x.label}-${x.context}`} className="flex items-center gap-2">
                      <span className="flex-1">
                        {x.label} <span className="text-text-dim">({x.context})</span>
                      </span>
                      <kbd className="rounded border border-border px-1.5 font-mono text-[11px]">{x.keys}</kbd>
                    </li>
                  ))}
              </ul>
            </section>
          ))
        )}
        <p className="text-xs text-text-dim">
          {shown.length} of {bindings.length} bindings
        </p>
      </div>
    </Drawer>
  );
}
