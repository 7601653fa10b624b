// Shapes of the command results that the frame reads. Fields that only later areas read stay
// open through index signatures, so a richer answer never breaks these views.

export interface ForgeHost {
  host: string;
  kind: string;
}

export interface AppConfig {
  roots: string[];
  extra_paths: string[];
  max_depth: number;
  refresh_interval_secs?: number | null;
  auto_fetch_interval_secs?: number | null;
  forge_hosts?: ForgeHost[];
  telemetry_enabled?: boolean;
  first_run_dismissed?: boolean;
  [key: string]: unknown;
}

export interface RepoInfo {
  path: string;
  name: string;
  [key: string]: unknown;
}

export interface LastCommit {
  oid: string;
  short_oid: string;
  summary: string;
  author_name: string;
  timestamp: number;
}

export interface RepoStatus {
  name: string;
  branch?: string | null;
  detached: boolean;
  upstream?: string | null;
  ahead: number;
  behind: number;
  dirty: { staged: number; unstaged: number; untracked: number; conflicted: number };
  stashes: number;
  remotes: { name: string; url: string; host: string }[];
  last_commit?: LastCommit | null;
  [key: string]: unknown;
}

export interface GitOutput {
  stdout: string;
  stderr: string;
  exit_code: number | null;
  [key: string]: unknown;
}

export type BatchOp =
  | { kind: 'fetch' }
  | { kind: 'pull'; ff_only: boolean; rebase: boolean }
  | { kind: 'push'; only_ahead: boolean; force: boolean }
  | { kind: 'commit_push'; message: string }
  | { kind: 'stash_push'; include_untracked: boolean }
  | { kind: 'stash_pop' }
  | { kind: 'switch_branch'; branch: string; create_if_missing: boolean }
  | { kind: 'custom'; args: string[] };

export interface BatchProgressPayload {
  name: string;
  path: string;
  op: string;
  stage: string;
  stdout?: string;
  stderr?: string;
  exit_code?: number | null;
  error?: string | null;
}

export interface ActivityEvent {
  id: string;
  kind: string;
  repo: string;
  ts: number;
  author?: string | null;
  summary: string;
  detail?: string | null;
}

export interface StandupCommit {
  repo: string;
  repo_path: string;
  oid: string;
  short_oid: string;
  summary: string;
  timestamp: number;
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

export interface Workspace {
  id: string;
  name: string;
  color?: string | null;
  icon?: string | null;
  included_repos: string[];
  tags_filter: string[];
  sort_key: string;
  custom_order: string[];
  default_status_filter?: string | null;
}

export interface WorkspaceStore {
  workspaces: Workspace[];
  active_workspace_id?: string | null;
  repo_meta?: Record<string, { tags?: string[] }>;
}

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

export interface OAuthBegin {
  authorize_url: string;
  redirect_uri: string;
  code_verifier: string;
  port: number;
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

export interface WizardAnswers {
  roots: string[];
  identity_name?: string | null;
  identity_email?: string | null;
  providers: string[];
  enable_ai: boolean;
  mode: string;
}

export interface AiProvider {
  id: string;
  display: string;
  is_p1: boolean;
  has_global_key: boolean;
  auto_detected: boolean;
  default_model?: string | null;
  [key: string]: unknown;
}

export interface McpSecurityStatus {
  authenticated: boolean;
  generation?: number | null;
  approval_expires_at?: number | string | null;
}
