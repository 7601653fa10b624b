import { invoke } from '../invoke';

// Repository hotkey slots and further windows.
export const prodCommands = {
  hotkeyResolve: (slot: number) => invoke<string | null>('prod_hotkey_resolve', { slot }),
  hotkeySlotsList: () => invoke<{ slot: number; repo_path: string }[]>('prod_hotkey_slots_list'),
  hotkeySlotSet: (slot: number, repoPath: string) =>
    invoke<unknown>('prod_hotkey_slot_set', { req: { slot, repo_path: repoPath } }),
  hotkeySlotClear: (slot: number) => invoke<unknown>('prod_hotkey_slot_clear', { slot }),
  windowOpenForRepo: (repoPath: string) => invoke<unknown>('prod_window_open_for_repo', { repoPath }),
};
