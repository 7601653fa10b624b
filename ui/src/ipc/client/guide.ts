import { invoke } from '../invoke';
import type {
  CheatSheet,
  ModeDescription,
  ShortcutBinding,
  ShortcutSection,
  VerbExplanationWire,
  WizardAnswers,
} from '../types';

// Experience level, shortcuts, cheat sheet, verb explanations and the first-run wizard.
export const guideCommands = {
  modeKey: () => invoke<string>('w4f_mode_key'),
  modeDescriptions: () => invoke<ModeDescription[]>('w4f_mode_descriptions'),
  modeSet: (mode: string) => invoke<unknown>('w3h_mode_set', { mode }),
  shortcutBindings: () => invoke<ShortcutBinding[]>('w4f_shortcut_bindings'),
  shortcutSections: () => invoke<ShortcutSection[]>('w3h_shortcut_sections'),
  cheatsheet: () => invoke<CheatSheet>('w3h_cheatsheet'),
  achievementsAward: (id: string) => invoke<unknown>('w3h_achievements_award', { id }),
  explain: (key: string) => invoke<VerbExplanationWire | null>('w4f_explain', { key }),
  wizardGet: () => invoke<WizardAnswers | null>('w3h_wizard_get'),
  wizardSubmit: (req: WizardAnswers) => invoke<unknown>('w3h_wizard_submit', { req }),
};
