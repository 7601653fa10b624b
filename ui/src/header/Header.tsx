import { Bell, CircleHelp, Command, Ellipsis, Search, Sparkles } from 'lucide-react';
import { useRef, useState } from 'react';
import { badgeText } from '../app/Rail';
import { ui, useUi } from '../state/store';
import { ForgeAccountSwitcher } from './ForgeAccountSwitcher';
import { MoreMenu } from './MoreMenu';
import { WorkspaceSwitcher } from './WorkspaceSwitcher';

function SearchBox() {
  const search = useUi((s) => s.search);
  const [aiMode, setAiMode] = useState(false);
  const [question, setQuestion] = useState('');
  return (
    <div className="relative mx-auto flex w-full max-w-[420px] items-center">
      <button
        type="button"
        className="btn-ghost absolute start-1 z-10 px-1.5"
        title={aiMode ? 'Switch to filter mode' : 'Switch to AI mode'}
        aria-pressed={aiMode}
        onClick={() => setAiMode((m) => !m)}
      >
        {aiMode ? <Sparkles className="h-4 w-4 text-brand-gold" aria-hidden /> : <Search className="h-4 w-4" aria-hidden />}
      </button>
      <input
        className="input w-full ps-9 pe-14"
        aria-label={aiMode ? 'Ask AI' : 'Filter repositories'}
        placeholder={aiMode ? 'Ask: where is the auth middleware?' : 'Search repos, run a command, or ask...'}
        value={aiMode ? question : search}
        onChange={(e) => (aiMode ? setQuestion(e.target.value) : ui().set({ search: e.target.value }))}
        onKeyDown={(e) => {
          if (aiMode && e.key === 'Enter' && question.trim()) ui().set({ aiSearchOpen: true });
        }}
      />
      <kbd className="pointer-events-none absolute end-2 rounded border border-border px-1.5 text-[10px] text-text-dim">Ctrl K</kbd>
    </div>
  );
}

export function Header() {
  const unseen = useUi((s) => s.unseenNotificationCount);
  const moreRef = useRef<HTMLButtonElement>(null);
  const [moreOpen, setMoreOpen] = useState(false);
  return (
    <header className="flex h-14 shrink-0 items-center gap-3 border-b border-border bg-bg-surface px-3">
      <div className="flex shrink-0 items-center gap-2">
        <img src="/icon.svg" alt="" className="h-8 w-8" />
        <div className="leading-tight">
          <div className="text-sm font-semibold">Orvane</div>
          <div className="text-[10px] uppercase tracking-wide text-text-dim">Wexholt, LLC</div>
        </div>
      </div>
      <WorkspaceSwitcher />
      <div className="min-w-0 flex-1">
        <SearchBox />
      </div>
      <div className="flex shrink-0 items-center gap-1">
        <button
          type="button"
          className="btn-ghost relative"
          title="Notifications"
          aria-label="Notifications"
          onClick={() => ui().set({ notificationCenterOpen: true })}
        >
          <Bell className="h-4 w-4" aria-hidden />
          {unseen > 0 && <span className="pill absolute -end-1 -top-1 bg-status-behind px-1 text-[10px] text-white">{badgeText(unseen)}</span>}
        </button>
        <button
          type="button"
          className="btn-ghost"
          title="Command palette (Ctrl+K)"
          aria-label="Command palette (Ctrl+K)"
          data-testid="palette-button"
          onClick={() => ui().setPaletteOpen(true)}
        >
          <Command className="h-4 w-4" aria-hidden />
        </button>
        <button type="button" className="btn-ghost" title="Help" aria-label="Help" onClick={() => ui().setHelpOpen(true)}>
          <CircleHelp className="h-4 w-4" aria-hidden />
        </button>
        <ForgeAccountSwitcher />
        <button
          ref={moreRef}
          type="button"
          className="btn-ghost"
          title="More"
          aria-label="More"
          aria-expanded={moreOpen}
          onClick={() => setMoreOpen((o) => !o)}
        >
          <Ellipsis className="h-4 w-4" aria-hidden />
        </button>
        {moreOpen && <MoreMenu anchor={moreRef.current} onClose={() => setMoreOpen(false)} />}
      </div>
    </header>
  );
}
