import { create } from 'zustand';

// Surfaces that open independently of each other (several may be open at once).
export interface Toggles {
  overlay: boolean;
  shortcutList: boolean;
  cheatSheet: boolean;
  cheatDrawer: boolean;
  askAi: boolean;
  voice: boolean;
  modeDialog: boolean;
  sideBySide: boolean;
}

export const useToggles = create<Toggles>(() => ({
  overlay: false,
  shortcutList: false,
  cheatSheet: false,
  cheatDrawer: false,
  askAi: false,
  voice: false,
  modeDialog: false,
  sideBySide: false,
}));

export function setToggle(name: keyof Toggles, open: boolean): void {
  useToggles.setState({ [name]: open } as Partial<Toggles>);
}

export function flipToggle(name: keyof Toggles): boolean {
  const next = !useToggles.getState()[name];
  setToggle(name, next);
  return next;
}
