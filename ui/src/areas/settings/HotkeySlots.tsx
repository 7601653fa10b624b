import { useQuery, useQueryClient } from '@tanstack/react-query';
import { client } from '../../ipc/client';
import { keys } from '../../ipc/keys';
import { useRepos } from '../../state/repoData';

// Nine slots binding repositories to Ctrl+Alt+1..9; editor failures are ignored.
export function HotkeySlots() {
  const qc = useQueryClient();
  const { repos } = useRepos();
  const q = useQuery({ queryKey: keys.hotkeySlots(), queryFn: () => client.hotkeySlotsList(), staleTime: 5_000, retry: false });
  const bound = new Map((Array.isArray(q.data) ? q.data : []).map((s) => [s.slot, s.repo_path]));
  const reload = () => qc.invalidateQueries({ queryKey: keys.hotkeySlots() });
  const set = (slot: number, path: string) =>
    (path ? client.hotkeySlotSet(slot, path) : client.hotkeySlotClear(slot)).catch(() => undefined).then(reload);
  return (
    <section className="card p-5">
      <h2 className="text-lg font-semibold">Repository hotkeys</h2>
      <p className="text-sm text-text-muted">Ctrl+Alt+1 to 9 jump to a repository; Ctrl+1 to 9 open the app destinations.</p>
      <ul className="mt-3 grid grid-cols-1 gap-2 md:grid-cols-3">
        {Array.from({ length: 9 }, (_, i) => i + 1).map((slot) => (
          <li key={slot} className="flex items-center gap-2 text-sm">
            <span className="w-14 shrink-0">Slot {slot}</span>
            <select className="input min-w-0 flex-1 py-1" value={bound.get(slot) ?? ''} onChange={(e) => void set(slot, e.target.value)}>
              <option value="">- not bound -</option>
              {repos.map((r) => (
                <option key={r.path} value={r.path}>
                  {r.name}
                </option>
              ))}
            </select>
            <button type="button" className="btn-ghost btn-sm" disabled={!bound.get(slot)} onClick={() => void set(slot, '')}>
              Clear binding
            </button>
          </li>
        ))}
      </ul>
    </section>
  );
}
