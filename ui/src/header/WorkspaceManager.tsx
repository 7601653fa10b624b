import { useQueryClient } from '@tanstack/react-query';
import { useState } from 'react';
import { alert, confirm } from '../components/dialogs';
import { Modal } from '../components/Overlay';
import { ErrorState, LoadingState } from '../components/ViewState';
import { client } from '../ipc/client';
import { errorText } from '../ipc/invoke';
import { keys } from '../ipc/keys';
import { copyText, pasteText } from '../ipc/shell';
import type { Workspace } from '../ipc/types';
import { ui, useUi } from '../state/store';
import { WORKSPACE_COLORS, workspaceId } from './names';
import { useWorkspaceStore } from './workspaces';

const SORT_KEYS: [string, string][] = [
  ['recent', 'Most recent commit'],
  ['alphabetic', 'Alphabetic'],
  ['dirtiest', 'Dirtiest first'],
  ['custom', 'Custom (my picks)'],
];

export function WorkspaceManager() {
  const open = useUi((s) => s.workspaceManagerOpen);
  const qc = useQueryClient();
  const query = useWorkspaceStore();
  const [editing, setEditing] = useState<Workspace | 'new' | null>(null);
  if (!open) return null;
  const reload = () => qc.invalidateQueries({ queryKey: keys.workspace() });
  const workspaces = query.data?.workspaces ?? [];

  const remove = async (w: Workspace) => {
    if (w.id === 'default') return alert("Can't delete default", 'The Everything workspace is permanent.');
    if (!(await confirm('Delete workspace?', 'Repo metadata stays intact.', { dangerous: true, confirmLabel: 'Delete' }))) return;
    try {
      await client.workspaceDelete(w.id);
      await reload();
    } catch (e) {
      await alert('Delete failed.', errorText(e));
    }
  };
  const exportJson = async () => {
    let json: string;
    try {
      json = await client.workspaceExportJson();
    } catch (e) {
      return alert('Export failed.', errorText(e));
    }
    try {
      await copyText(json);
    } catch {
      return alert('Copy this JSON manually', json);
    }
    await alert('Exported.', 'Workspace JSON copied to clipboard.');
  };
  const importJson = async () => {
    const json = (await pasteText().catch(() => '')).trim();
    if (!json) return alert('Clipboard is empty.', 'Copy your exported JSON first.');
    try {
      const merged = await client.workspaceImportJson(json, false);
      await reload();
      await alert('Imported.', `${merged} workspace(s) merged.`);
    } catch (e) {
      await alert('Import failed.', errorText(e));
    }
  };

  return (
    <Modal title="Workspaces" onClose={() => ui().set({ workspaceManagerOpen: false })} width="w-[640px]" labelledBy="orv-ws-title">
      <div className="p-5">
        {editing ? (
          <WorkspaceEditor workspace={editing === 'new' ? null : editing} onDone={() => setEditing(null)} />
        ) : (
          <>
            {query.isPending ? (
              <LoadingState />
            ) : query.isError ? (
              <ErrorState title="Could not load workspaces." error={query.error} onRetry={() => void query.refetch()} />
            ) : workspaces.length === 0 ? (
              <p className="py-6 text-center text-sm text-text-muted">No workspaces yet.</p>
            ) : (
              <ul className="flex flex-col gap-2">
                {workspaces.map((w) => (
                  <li key={w.id} className="flex items-center gap-3 rounded-lg border border-border px-3 py-2">
                    <span className="h-3 w-3 rounded-full" style={{ background: w.color || WORKSPACE_COLORS[7] }} />
                    <div className="min-w-0 flex-1">
                      <div className="truncate font-medium">{w.name}</div>
                      <div className="text-xs text-text-dim">
                        {w.tags_filter.length ? `tags: ${w.tags_filter.join(', ')}` : 'no tag filter'} · sort: {w.sort_key}
                      </div>
                    </div>
                    <button type="button" className="btn btn-sm" onClick={() => setEditing(w)}>
                      Edit
                    </button>
                    {w.id !== 'default' && (
                      <button type="button" className="btn-danger btn-sm" onClick={() => void remove(w)}>
                        Delete
                      </button>
                    )}
                  </li>
                ))}
              </ul>
            )}
            <div className="mt-4 flex flex-wrap gap-2">
              <button type="button" className="btn-primary btn-sm" onClick={() => setEditing('new')}>
                New workspace
              </button>
              <button type="button" className="btn btn-sm" onClick={() => void exportJson()}>
                Export JSON
              </button>
              <button type="button" className="btn btn-sm" onClick={() => void importJson()}>
                Import JSON
              </button>
            </div>
          </>
        )}
      </div>
    </Modal>
  );
}

function WorkspaceEditor({ workspace, onDone }: { workspace: Workspace | null; onDone: () => void }) {
  const qc = useQueryClient();
  const [name, setName] = useState(workspace?.name ?? '');
  const [tags, setTags] = useState((workspace?.tags_filter ?? []).join(', '));
  const [color, setColor] = useState(workspace?.color || WORKSPACE_COLORS[0]);
  const [icon, setIcon] = useState(workspace?.icon ?? '');
  const [sortKey, setSortKey] = useState(workspace?.sort_key ?? 'recent');
  const [saving, setSaving] = useState(false);

  const save = async () => {
    if (!name.trim()) return alert('Name required', 'Give the workspace a name.');
    setSaving(true);
    try {
      await client.workspaceSave({
        id: workspace?.id ?? workspaceId(name),
        name,
        color,
        icon: icon.trim() || null,
        included_repos: workspace?.included_repos ?? [],
        tags_filter: tags
          .split(',')
          .map((t) => t.trim())
          .filter(Boolean),
        sort_key: sortKey,
        custom_order: workspace?.custom_order ?? [],
        default_status_filter: workspace?.default_status_filter ?? null,
      });
      await qc.invalidateQueries({ queryKey: keys.workspace() });
      onDone();
    } catch (e) {
      await alert('Save failed.', errorText(e));
    } finally {
      setSaving(false);
    }
  };

  return (
    <div className="flex flex-col gap-3">
      <h3 className="font-semibold">{workspace ? 'Edit workspace' : 'New workspace'}</h3>
      <label className="flex flex-col gap-1 text-sm">
        Name
        <input className="input" value={name} onChange={(e) => setName(e.target.value)} />
      </label>
      <label className="flex flex-col gap-1 text-sm">
        Tag filter (comma-separated)
        <input className="input" placeholder="work, oss" value={tags} onChange={(e) => setTags(e.target.value)} />
      </label>
      <div className="flex flex-col gap-1 text-sm">
        Accent color
        <div className="flex gap-2">
          {WORKSPACE_COLORS.map((c) => (
            <button
              key={c}
              type="button"
              aria-label={c}
              aria-pressed={color === c}
              className={`h-6 w-6 rounded-full ${color === c ? 'ring-2 ring-text-primary' : ''}`}
              style={{ background: c }}
              onClick={() => setColor(c)}
            />
          ))}
        </div>
      </div>
      <label className="flex flex-col gap-1 text-sm">
        Icon
        <input className="input" placeholder="rocket" value={icon} onChange={(e) => setIcon(e.target.value)} />
      </label>
      <label className="flex flex-col gap-1 text-sm">
        Sort order
        <select className="input" value={sortKey} onChange={(e) => setSortKey(e.target.value)}>
          {SORT_KEYS.map(([k, l]) => (
            <option key={k} value={k}>
              {l}
            </option>
          ))}
        </select>
      </label>
      <div className="flex justify-end gap-2">
        <button type="button" className="btn" onClick={onDone}>
          Cancel
        </button>
        <button type="button" className="btn-primary" disabled={saving} onClick={() => void save()}>
          {saving ? 'Saving...' : workspace ? 'Save changes' : 'Create'}
        </button>
      </div>
    </div>
  );
}
