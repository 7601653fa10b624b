import { useEffect, useState } from 'react';
import { client } from '../ipc/client';
import { errorText } from '../ipc/invoke';
import type { CheatSheet as Sheet, ShortcutBinding } from '../ipc/types';
import { Drawer, Modal } from '../components/Overlay';
import { BUILT_IN_CHEATSHEET, filterBindings, filterCheatSheet, categoriesOf } from './builtins';
import { setToggle, useToggles } from './toggles';

export function achievementForCheatSheet(): void {
  client.achievementsAward('ach-cheat-sheet').catch(() => undefined);
}

function usableSheet(s: Sheet | null | undefined): Sheet | null {
  return s && Array.isArray(s.sections) && s.sections.length > 0 ? s : null;
}

function SheetSections({ sheet }: { sheet: Sheet }) {
  return (
    <>
      {sheet.sections.map((s) => (
        <section key={s.title} className="mb-3">
          <h3 className="mb-1 text-xs font-semibold uppercase text-text-dim">{s.title}</h3>
          <ul className="flex flex-col gap-2">
            {s.entries.map((e) => (
              <li key={`${e.label}-${e.command}`}>
                <div className="flex items-center justify-between gap-2">
                  <span className="font-medium">{e.label}</span>
                  <code className="rounded bg-bg-elev px-1.5 py-0.5 text-xs text-brand-green">{e.command}</code>
                </div>
                <p className="text-xs text-text-muted">{e.explainer}</p>
              </li>
            ))}
          </ul>
        </section>
      ))}
    </>
  );
}

// Ctrl+/: the git cheat sheet, loaded afresh each time it opens.
export function CheatSheet() {
  const open = useToggles((t) => t.cheatSheet);
  const [sheet, setSheet] = useState<Sheet>(BUILT_IN_CHEATSHEET);
  const [filter, setFilter] = useState('');
  useEffect(() => {
    if (!open) return;
    let cancelled = false;
    client.cheatsheet().then(
      (s) => !cancelled && setSheet(usableSheet(s) ?? BUILT_IN_CHEATSHEET),
      () => undefined,
    );
    return () => {
      cancelled = true;
    };
  }, [open]);
  if (!open) return null;
  const shown = filterCheatSheet(sheet, filter);
  return (
    <Modal title="Git cheat-sheet" onClose={() => setToggle('cheatSheet', false)} width="w-[640px]" labelledBy="orv-cheat-title">
      <div className="flex flex-col gap-3 p-5 text-sm">
        <span className="text-xs text-text-dim">Ctrl + / to toggle</span>
        <input className="input" placeholder="Filter commands..." value={filter} onChange={(e) => setFilter(e.target.value)} autoFocus />
        {shown.sections.length === 0 ? (
          <p className="py-4 text-center text-text-muted">Nothing matches "{filter}". Try a different keyword, or clear the filter.</p>
        ) : (
          <SheetSections sheet={shown} />
        )}
      </div>
    </Modal>
  );
}

type DrawerTab = 'All' | 'Commands' | 'Keys';

// Ctrl+Shift+/: commands and key bindings side by side in one drawer.
export function CheatSheetDrawer() {
  const open = useToggles((t) => t.cheatDrawer);
  const [sheet, setSheet] = useState<Sheet | null>(null);
  const [bindings, setBindings] = useState<ShortcutBinding[] | null>(null);
  const [sheetError, setSheetError] = useState<string | null>(null);
  const [bindError, setBindError] = useState<string | null>(null);
  const [tab, setTab] = useState<DrawerTab>('All');
  const [filter, setFilter] = useState('');

  useEffect(() => {
    if (!open) return;
    let cancelled = false;
    setSheet(null);
    setBindings(null);
    setSheetError(null);
    setBindError(null);
    client.cheatsheet().then(
      (s) => !cancelled && setSheet(usableSheet(s) ?? { sections: [] }),
      (e) => !cancelled && setSheetError(errorText(e)),
    );
    client.shortcutBindings().then(
      (b) => !cancelled && setBindings(Array.isArray(b) ? b : []),
      (e) => !cancelled && setBindError(errorText(e)),
    );
    return () => {
      cancelled = true;
    };
  }, [open]);

  if (!open) return null;
  const shownSheet = sheet ? filterCheatSheet(sheet, filter) : null;
  const shownBindings = bindings ? filterBindings(bindings, filter, true, null) : null;
  const total = (sheet?.sections.reduce((n, s) => n + s.entries.length, 0) ?? 0) + (bindings?.length ?? 0);
  return (
    <Drawer title="Cheatsheet" onClose={() => setToggle('cheatDrawer', false)} width="w-[520px]">
      <div className="flex flex-col gap-3 p-4 text-sm">
        <div className="flex items-center justify-between text-xs text-text-dim">
          <span>Ctrl + Shift + / to toggle</span>
          <span>{total} entries</span>
        </div>
        <div className="flex gap-1" role="tablist">
          {(['All', 'Commands', 'Keys'] as DrawerTab[]).map((t) => (
            <button key={t} type="button" role="tab" aria-selected={tab === t} className={`pill ${tab === t ? 'bg-brand-green/15 text-brand-green' : 'bg-bg-elev text-text-muted'}`} onClick={() => setTab(t)}>
              {t}
            </button>
          ))}
        </div>
        <input className="input" placeholder="Filter..." value={filter} onChange={(e) => setFilter(e.target.value)} />
        {!sheet && !bindings && !sheetError && !bindError && <p className="text-text-muted">Cheatsheet is loading from the backend...</p>}
        {tab !== 'Keys' && (
          <div>
            {sheetError ? (
              <p className="text-xs text-status-behind">Could not load commands: {sheetError}</p>
            ) : !shownSheet ? (
              <p className="text-xs text-text-muted">Loading commands...</p>
            ) : (
              <SheetSections sheet={shownSheet} />
            )}
          </div>
        )}
        {tab !== 'Commands' && (
          <div>
            {bindError ? (
              <p className="text-xs text-status-behind">Could not load shortcuts: {bindError}</p>
            ) : !shownBindings ? (
              <p className="text-xs text-text-muted">Loading shortcuts...</p>
            ) : (
              categoriesOf(shownBindings).map((c) => (
                <section key={c} className="mb-2">
                  <h3 className="mb-1 text-xs font-semibold uppercase text-text-dim">{c}</h3>
                  {shownBindings
                    .filter((b) => b.category === c)
                    .map((b) => (
                      <div key={`${b.keys}-${b.label}-${b.context}`} className="flex items-center gap-2 py-0.5">
                        <span className="flex-1">
                          {b.label} <span className="text-text-dim">({b.context})</span>
                        </span>
                        {b.advanced && <span className="pill bg-brand-gold/15 text-brand-gold">pro</span>}
                        <kbd className="rounded border border-border px-1.5 font-mono text-[11px]">{b.keys}</kbd>
                      </div>
                    ))}
                </section>
              ))
            )}
          </div>
        )}
      </div>
    </Drawer>
  );
}
