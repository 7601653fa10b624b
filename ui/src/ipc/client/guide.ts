import { call } from '../invoke';
import type { WizardSubmitRequestInput } from '../generated/commands';

// Experience level, shortcuts, cheat sheet, verb explanations and the first-run wizard.
export const guideCommands = {
  modeKey: () => call('w4f_mode_key'),
  modeDescriptions: () => call('w4f_mode_descriptions'),
  modeSet: (mode: string) => call('w3h_mode_set', { mode }),
  shortcutBindings: () => call('w4f_shortcut_bindings'),
  shortcutSections: () => call('w3h_shortcut_sections'),
  cheatsheet: () => call('w3h_cheatsheet'),
  achievementsAward: (id: string) => call('w3h_achievements_award', { id }),
  explain: (key: string) => call('w4f_explain', { key }),
  wizardGet: () => call('w3h_wizard_get'),
  wizardSubmit: (req: WizardSubmitRequestInput) => call('w3h_wizard_submit', { req }),
};
