import { ROUTES, type Route } from '../state/routes';

export type ShortcutAction =
  | { kind: 'palette' }
  | { kind: 'cycleLog' }
  | { kind: 'route'; route: Route }
  | { kind: 'workspace'; index: number }
  | { kind: 'hotkeySlot'; slot: number }
  | { kind: 'settings' }
  | { kind: 'replayLast' }
  | { kind: 'overlay' }
  | { kind: 'cheatSheet' }
  | { kind: 'cheatDrawer' }
  | { kind: 'askAi' }
  | { kind: 'voice' };

export interface KeyLike {
  key: string;
  code?: string;
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
}

export function isTextField(target: EventTarget | null): boolean {
  if (!target || typeof (target as HTMLElement).tagName !== 'string') return false;
  const el = target as HTMLElement;
  if (el.isContentEditable) return true;
  const tag = el.tagName.toLowerCase();
  if (tag === 'textarea') return true;
  if (tag !== 'input') return false;
  const type = ((el as HTMLInputElement).type || 'text').toLowerCase();
  return !['checkbox', 'radio', 'button', 'submit', 'reset', 'range', 'color', 'file'].includes(type);
}

function digit(e: KeyLike): number | null {
  const m = /^Digit([1-9])$/.exec(e.code ?? '') ?? /^([1-9])$/.exec(e.key);
  return m ? Number(m[1]) : null;
}

// The global shortcuts a key press asks for; Cmd counts as Ctrl. Ctrl+1..9 can ask for two
// things at once: the route (outside text fields) and the workspace at that position.
export function shortcutActions(e: KeyLike, inTextField: boolean, mode: string): ShortcutAction[] {
  const ctrl = e.ctrlKey || e.metaKey;
  const key = e.key.length === 1 ? e.key.toLowerCase() : e.key;
  const out: ShortcutAction[] = [];
  if (ctrl) {
    const n = digit(e);
    if (n !== null && !e.shiftKey) {
      if (e.altKey) {
        if (!inTextField) out.push({ kind: 'hotkeySlot', slot: n });
      } else {
        if (!inTextField) out.push({ kind: 'route', route: ROUTES[n - 1] });
        out.push({ kind: 'workspace', index: n - 1 });
      }
      return out;
    }
    if (key === 'k' && !e.shiftKey && !e.altKey) return [{ kind: 'palette' }];
    if ((key === '`' || key === 'j') && !e.shiftKey && !e.altKey) return [{ kind: 'cycleLog' }];
    if (e.shiftKey && key === 'a') return [{ kind: 'askAi' }];
    if (e.shiftKey && key === 'v') return mode === 'pro' ? [{ kind: 'voice' }] : [];
    if (inTextField) return [];
    if (key === ',') return [{ kind: 'settings' }];
    if (key === '.') return [{ kind: 'replayLast' }];
    if ((key === '/' || key === '?') && e.shiftKey) return [{ kind: 'cheatDrawer' }];
    if (key === '/') return [{ kind: 'cheatSheet' }];
    return [];
  }
  if (inTextField || e.altKey) return [];
  if (key === '?' || (key === '/' && e.shiftKey)) return [{ kind: 'overlay' }];
  return [];
}
