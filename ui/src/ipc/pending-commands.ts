// Commands the interface calls whose back end is not built yet, with the shapes the interface
// expects of them until it is. A command leaves this list when it lands in the back end's table:
// the generated declarations (generated/commands.ts) then describe it, and the type check below
// fails until its entry here is removed. Views show these commands' "not found" failure as they
// show any other failure.
import type { Commands } from './generated/commands';

type NoArgs = Record<string, never>;

export interface ForgeAccount {
  id: string;
  provider: string;
  host: string;
  label: string;
  username: string;
  oauth: boolean;
  note?: string | null;
  expires_at?: string | null;
}

export interface ForgeAccountList {
  accounts: ForgeAccount[];
  active_per_host: Record<string, string>;
  repo_identities: { repo_path: string; account_id: string }[];
}

export interface ExpiringToken {
  account_id: string;
  label: string;
  host: string;
  days_until_expiry: number;
}

export interface OAuthBeginReq {
  provider: string;
  host: string;
  client_id: string;
  scopes: string;
  preferred_port: number;
}

export interface OAuthBegin {
  authorize_url: string;
  redirect_uri: string;
  code_verifier: string;
  port: number;
}

export interface OAuthCompleteReq {
  provider: string;
  host: string;
  client_id: string;
  client_secret: string | null;
  redirect_uri: string;
  code_verifier: string;
  port: number;
  account_id: string;
  label: string;
  username: string | null;
  timeout_secs: number;
}

export interface OAuthComplete {
  exchanged: boolean;
  account: { account_id: string; host: string; provider: string };
  message: string;
}

export interface MultiCloneResult {
  ok_count: number;
  error_count: number;
  outcomes: { url: string; ok: boolean; destination?: string | null; error?: string | null }[];
}

export interface ModeDescription {
  key: string;
  label: string;
  blurb: string;
  destructive_hidden: boolean;
  advanced_visible: boolean;
  cli_shown: boolean;
}

export interface ShortcutBinding {
  keys: string;
  label: string;
  category: string;
  context: string;
  advanced: boolean;
}

export interface ShortcutSection {
  title: string;
  items: { keys: string; label: string }[];
}

export interface CheatSheet {
  sections: { title: string; entries: { label: string; command: string; explainer: string }[] }[];
}

export interface VerbExplanationWire {
  topic: string;
  plain_english: string;
  cli_equivalent: string;
  destructive: boolean;
}

export interface AiProvider {
  id: string;
  display: string;
  is_p1: boolean;
  has_global_key: boolean;
  auto_detected: boolean;
  default_model?: string | null;
}

export interface McpSecurityStatus {
  authenticated: boolean;
  generation?: number | null;
  approval_expires_at?: number | string | null;
}

export interface HotkeySlot {
  slot: number;
  repo_path: string;
}

export interface Addon {
  id: string;
  enabled: boolean;
  state: string;
  manifest?: { name?: string; description?: string } | null;
}

export interface Destination {
  id: string;
  display_name: string;
  kind: string;
  enabled: boolean;
  bucket_or_path?: string | null;
}

export interface RecallItem {
  source: string;
  kind: string;
  summary: string;
  repo?: string | null;
  ts: number;
}

export interface PendingCommands {
  addon_registry_list: { args: NoArgs; answer: { addons: Addon[] } };
  ai_providers_list: { args: NoArgs; answer: AiProvider[] };
  autocommit_push_cancel: { args: { repo: string }; answer: unknown };
  mcp_destructive_approval_grant: { args: { confirmed: boolean }; answer: McpSecurityStatus };
  mcp_security_status: { args: NoArgs; answer: McpSecurityStatus };
  multi_clone: { args: { req: { urls: string[]; root: string; parallelism: number } }; answer: MultiCloneResult };
  multiforge_account_expiring: { args: { windowDays: number }; answer: ExpiringToken[] };
  multiforge_account_remove: { args: { accountId: string }; answer: ForgeAccountList };
  multiforge_account_repo_identity_set: { args: { req: { repoPath: string; accountId: string } }; answer: ForgeAccountList };
  multiforge_account_set_active: {
    args: { req: { provider: string; host: string; account_id: string } };
    answer: ForgeAccountList;
  };
  multiforge_account_upsert: { args: { req: { account: ForgeAccount; token: string | null } }; answer: ForgeAccountList };
  multiforge_accounts_list: { args: NoArgs; answer: ForgeAccountList };
  prod_hotkey_resolve: { args: { slot: number }; answer: string | null };
  prod_hotkey_slot_clear: { args: { slot: number }; answer: unknown };
  prod_hotkey_slot_set: { args: { req: HotkeySlot }; answer: unknown };
  prod_hotkey_slots_list: { args: NoArgs; answer: HotkeySlot[] };
  prod_recall_unified: { args: { repo: string | null; limit: number }; answer: RecallItem[] };
  prod_window_open_for_repo: { args: { repoPath: string }; answer: unknown };
  telemetry_record: { args: { event: string; metadata: Record<string, unknown> }; answer: unknown };
  w3h_cheatsheet: { args: NoArgs; answer: CheatSheet };
  w3h_shortcut_sections: { args: NoArgs; answer: ShortcutSection[] };
  w4d_token_rotate: { args: { req: { accountId: string; newToken: string; expiresAt?: string } }; answer: unknown };
  w4f_explain: { args: { key: string }; answer: VerbExplanationWire | null };
  w4f_mode_descriptions: { args: NoArgs; answer: ModeDescription[] };
  w4f_mode_key: { args: NoArgs; answer: string };
  w4f_shortcut_bindings: { args: NoArgs; answer: ShortcutBinding[] };
  w5c_list_destinations: { args: NoArgs; answer: { destinations: Destination[] } };
  w5d_oauth_full_flow_begin: { args: { req: OAuthBeginReq }; answer: OAuthBegin };
  w5d_oauth_full_flow_complete: { args: { req: OAuthCompleteReq }; answer: OAuthComplete };
}

// The names at run time, for the test that holds them against the table and the interface's calls.
export const pendingCommandNames = [
  'addon_registry_list',
  'ai_providers_list',
  'autocommit_push_cancel',
  'mcp_destructive_approval_grant',
  'mcp_security_status',
  'multi_clone',
  'multiforge_account_expiring',
  'multiforge_account_remove',
  'multiforge_account_repo_identity_set',
  'multiforge_account_set_active',
  'multiforge_account_upsert',
  'multiforge_accounts_list',
  'prod_hotkey_resolve',
  'prod_hotkey_slot_clear',
  'prod_hotkey_slot_set',
  'prod_hotkey_slots_list',
  'prod_recall_unified',
  'prod_window_open_for_repo',
  'telemetry_record',
  'w3h_cheatsheet',
  'w3h_shortcut_sections',
  'w4d_token_rotate',
  'w4f_explain',
  'w4f_mode_descriptions',
  'w4f_mode_key',
  'w4f_shortcut_bindings',
  'w5c_list_destinations',
  'w5d_oauth_full_flow_begin',
  'w5d_oauth_full_flow_complete',
] as const satisfies readonly (keyof PendingCommands)[];

// Fails the type check when a pending command has landed in the back end's table (remove it
// here: the generated declaration takes over), or when the two lists above disagree.
type Landed = keyof PendingCommands & keyof Commands;
type Unlisted = Exclude<keyof PendingCommands, (typeof pendingCommandNames)[number]>;
export const pendingListIsCurrent: [Landed, Unlisted] extends [never, never] ? true : { landed: Landed; unlisted: Unlisted } =
  true;
