import { useQueryClient } from '@tanstack/react-query';
import { ChevronDown } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { ui, useUi } from '../state/store';
import { WORKSPACE_COLORS } from './names';
import { MenuButton, Popover } from './Popover';
import { activateWorkspace, useWorkspaceStore } from './workspaces';

const FALLBACK_COLOR = WORKSPACE_COLORS[WORKSPACE_COLORS.length - 1];

export function WorkspaceSwitcher() {
  const qc = useQueryClient();
  const { data } = useWorkspaceStore();
  const activeId = useUi((s) => s.activeWorkspaceId);
  const [open, setOpen] = useState(false);
  const ref = useRef<HTMLButtonElement>(null);
  const workspaces = data?.workspaces ?? [];

  useEffect(() => {
    if (data && !ui().activeWorkspaceId) ui().set({ activeWorkspaceId: data.active_workspace_id ?? 'default' });
  }, [data]);

  const active = workspaces.find((w) => w.id === activeId);
  return (
    <>
      <button
        ref={ref}
        type="button"
        className="btn btn-sm shrink-0"
        title="Switch workspace (Cmd-1..9)"
        aria-expanded={open}
        onClick={() => setOpen((o) => !o)}
      >
        <span className="h-2.5 w-2.5 rounded-full" style={{ background: active?.color || FALLBACK_COLOR }} />
        <span className="max-w-[140px] truncate">{workspaces.length === 0 ? 'Everything' : (active?.name ?? 'Everything')}</span>
        <ChevronDown className="h-3.5 w-3.5" aria-hidden />
      </button>
      {open && (
        <Popover anchor={ref.current} onClose={() => setOpen(false)} width={256} align="start" label="Workspaces">
          {workspaces.map((w, i) => (
            <MenuButton
              key={w.id}
              onClick={() => {
                setOpen(false);
                void activateWorkspace(qc, w.id);
              }}
            >
              <span className="h-2.5 w-2.5 rounded-full" style={{ background: w.color || FALLBACK_COLOR }} />
              <span className="flex-1 truncate">{w.name}</span>
              {i < 9 && <span className="font-mono text-xs text-text-dim">{i + 1}</span>}
            </MenuButton>
          ))}
          {workspaces.length > 0 && <hr className="my-1 border-border" />}
          <MenuButton
            onClick={() => {
              setOpen(false);
              ui().set({ workspaceManagerOpen: true });
            }}
          >
            Manage workspaces
          </MenuButton>
        </Popover>
      )}
    </>
  );
}
