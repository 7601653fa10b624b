import { describe, expect, it } from 'vitest';
import { shortcutActions, type KeyLike } from './keymap';

const k = (key: string, mods: Partial<KeyLike> = {}, code?: string): KeyLike => ({
  key,
  code,
  ctrlKey: false,
  metaKey: false,
  altKey: false,
  shiftKey: false,
  ...mods,
});

describe('global shortcuts', () => {
  it.each([
    ['Ctrl+2 outside a field', k('2', { ctrlKey: true }, 'Digit2'), false, [{ kind: 'route', route: 'fleet' }, { kind: 'workspace', index: 1 }]],
    ['Ctrl+2 inside a field', k('2', { ctrlKey: true }, 'Digit2'), true, [{ kind: 'workspace', index: 1 }]],
    ['Cmd+9', k('9', { metaKey: true }, 'Digit9'), false, [{ kind: 'route', route: 'settings' }, { kind: 'workspace', index: 8 }]],
    ['Ctrl+Alt+3', k('3', { ctrlKey: true, altKey: true }, 'Digit3'), false, [{ kind: 'hotkeySlot', slot: 3 }]],
    ['Ctrl+Alt+3 in a field', k('3', { ctrlKey: true, altKey: true }, 'Digit3'), true, []],
    ['Ctrl+K in a field', k('k', { ctrlKey: true }), true, [{ kind: 'palette' }]],
    ['Ctrl+J', k('j', { ctrlKey: true }), false, [{ kind: 'cycleLog' }]],
    ['Ctrl+Shift+?', k('?', { ctrlKey: true, shiftKey: true }), false, [{ kind: 'cheatDrawer' }]],
    ['Ctrl+/', k('/', { ctrlKey: true }), false, [{ kind: 'cheatSheet' }]],
    ['? outside a field', k('?', { shiftKey: true }), false, [{ kind: 'overlay' }]],
    ['? in a field', k('?', { shiftKey: true }), true, []],
    ['Ctrl+, in a field', k(',', { ctrlKey: true }), true, []],
  ])('%s', (_name, key, inField, expected) => {
    expect(shortcutActions(key, inField, 'default')).toEqual(expected);
  });

  it('keeps the voice assistant to the pro level', () => {
    const key = k('V', { ctrlKey: true, shiftKey: true });
    expect(shortcutActions(key, false, 'default')).toEqual([]);
    expect(shortcutActions(key, true, 'pro')).toEqual([{ kind: 'voice' }]);
  });
});
