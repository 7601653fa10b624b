import type { StatusEntry } from '../../ipc/types';

// The two-letter code a changes list shows: the back end's own code, except that a conflict
// reads "UU" and an untracked file "??". A staged new file keeps its "A " (it is tracked now).
export function statusLabel(entry: Pick<StatusEntry, 'status_code' | 'is_conflicted'>): string {
  if (entry.is_conflicted) return 'UU';
  if (entry.status_code === ' ?') return '??';
  return entry.status_code;
}
