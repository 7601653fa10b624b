import { useQueryClient } from '@tanstack/react-query';
import { useEffect } from 'react';
import { client } from '../ipc/client';
import { sendWindowEvent } from '../ipc/windowEvents';
import { activateWorkspaceAt } from '../header/workspaces';
import { readJson, storageKeys } from '../state/storage';
import { ui } from '../state/store';
import { isTextField, shortcutActions, type ShortcutAction } from './keymap';
import { achievementForCheatSheet } from './CheatSheet';
import { flipToggle, setToggle } from './toggles';
import { notePeekStart } from './KeyboardOverlay';

// The window-wide shortcuts; overlays handle their own Escape.
export function GlobalKeys() {
  const qc = useQueryClient();
  useEffect(() => {
    const perform = (a: ShortcutAction) => {
      switch (a.kind) {
        case 'palette':
          return ui().setPaletteOpen(true);
        case 'cycleLog':
          return ui().cycleLogState();
        case 'route':
          return ui().setShellRoute(a.route);
        case 'workspace':
          return activateWorkspaceAt(qc, a.index);
        case 'hotkeySlot':
          return void client.hotkeyResolve(a.slot).then(
            (path) => typeof path === 'string' && path && ui().setSelectedRepo(path),
            () => undefined,
          );
        case 'settings':
          return ui().setSettingsOpen(true);
        case 'replayLast': {
          const last = readJson<unknown>(storageKeys.lastAction);
          if (last && typeof last === 'object') sendWindowEvent('orv:w6e_replay_action', last as Record<string, unknown>);
          return;
        }
        case 'overlay':
          notePeekStart();
          setToggle('overlay', true);
          flipToggle('shortcutList');
          return;
        case 'cheatSheet':
          if (flipToggle('cheatSheet')) achievementForCheatSheet();
          return;
        case 'cheatDrawer':
          flipToggle('cheatDrawer');
          return;
        case 'askAi':
          flipToggle('askAi');
          return;
        case 'voice':
          flipToggle('voice');
          return;
      }
    };
    const onKey = (e: KeyboardEvent) => {
      if (e.repeat && (e.key === '?' || e.key === '/')) {
        e.preventDefault();
        return;
      }
      const actions = shortcutActions(e, isTextField(e.target), ui().orvMode);
      if (!actions.length) return;
      e.preventDefault();
      actions.forEach(perform);
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [qc]);
  return null;
}
