import { useQuery } from '@tanstack/react-query';
import { client } from '../ipc/client';
import type { ShortcutBinding, ShortcutSection } from '../ipc/types';
import { BUILT_IN_BINDINGS, BUILT_IN_SECTIONS } from './builtins';

// Loaded once per page life; the built-in lists stay until a non-empty answer arrives.
export function useShortcutSections(): ShortcutSection[] {
  const q = useQuery({ queryKey: ['w3h', 'shortcut-sections'], queryFn: () => client.shortcutSections(), staleTime: Infinity, retry: false });
  return Array.isArray(q.data) && q.data.length ? q.data : BUILT_IN_SECTIONS;
}

export function useShortcutBindings(): ShortcutBinding[] {
  const q = useQuery({ queryKey: ['w4f', 'shortcut-bindings'], queryFn: () => client.shortcutBindings(), staleTime: Infinity, retry: false });
  return Array.isArray(q.data) && q.data.length ? q.data : BUILT_IN_BINDINGS;
}
