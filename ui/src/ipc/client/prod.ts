import { call } from '../invoke';

// Repository hotkey slots, further windows and the recall stream.
export const prodCommands = {
  hotkeyResolve: (slot: number) => call('prod_hotkey_resolve', { slot }),
  hotkeySlotsList: () => call('prod_hotkey_slots_list'),
  hotkeySlotSet: (slot: number, repoPath: string) => call('prod_hotkey_slot_set', { req: { slot, repo_path: repoPath } }),
  hotkeySlotClear: (slot: number) => call('prod_hotkey_slot_clear', { slot }),
  windowOpenForRepo: (repoPath: string) => call('prod_window_open_for_repo', { repoPath }),
  recallUnified: (repo: string | null = null, limit = 100) => call('prod_recall_unified', { repo, limit }),
};
