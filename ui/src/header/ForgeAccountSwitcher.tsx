import { useQuery, useQueryClient } from '@tanstack/react-query';
import { KeyRound, TriangleAlert } from 'lucide-react';
import { useRef, useState } from 'react';
import { keys } from '../ipc/keys';
import { client } from '../ipc/client';
import { useUi } from '../state/store';
import { accountInUse } from './forgeAccounts';
import { ForgeAccountPanel } from './ForgeAccountPanel';
import { Popover } from './Popover';

export function useForgeAccounts() {
  return useQuery({ queryKey: keys.forgeAccounts(), queryFn: () => client.multiforgeAccountsList(), retry: false });
}

export function useExpiringTokens() {
  return useQuery({ queryKey: keys.forgeExpiring(), queryFn: () => client.multiforgeAccountExpiring(14), retry: false });
}

export function ForgeAccountSwitcher() {
  const repo = useUi((s) => s.selectedRepo);
  const accounts = useForgeAccounts();
  const expiring = useExpiringTokens();
  const qc = useQueryClient();
  const [open, setOpen] = useState(false);
  const ref = useRef<HTMLButtonElement>(null);
  const inUse = accountInUse(accounts.data, repo);
  const warn = (expiring.data ?? []).length > 0;
  return (
    <>
      <button
        ref={ref}
        type="button"
        className="btn-ghost max-w-[180px]"
        title="Switch forge account"
        aria-expanded={open}
        onClick={() => {
          setOpen((o) => !o);
          void qc.invalidateQueries({ queryKey: ['multiforge'] });
        }}
      >
        <KeyRound className="h-4 w-4 shrink-0" aria-hidden />
        <span className="truncate text-xs">{inUse ? inUse.label : 'Add forge account'}</span>
        {warn && <TriangleAlert className="h-3.5 w-3.5 shrink-0 text-status-dirty" aria-label="Tokens expire soon" />}
      </button>
      {open && (
        <Popover anchor={ref.current} onClose={() => setOpen(false)} width={448} label="Forge accounts" role="dialog">
          <ForgeAccountPanel />
        </Popover>
      )}
    </>
  );
}
