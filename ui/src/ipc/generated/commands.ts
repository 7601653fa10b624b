// Written by orv_ts_declarations from the back end's command table and field tables: do not
// edit. `cmake --build --preset default --target ts_declarations` writes it again.

export interface AchievementCatalog {
  achievements: AchievementDef[];
}

export interface AchievementDef {
  id: string;
  title: string;
  description: string;
  xp: number;
  icon: string;
}

export interface AchievementsProgress {
  catalog: AchievementCatalog;
  unlocked_ids: string[];
  xp: number;
  level: number;
  next_level_xp: number;
}

export interface ActivityEvent {
  id: string;
  ts: number;
  kind: ActivityKind;
  repo: string;
  repo_path: string | null;
  author: string | null;
  summary: string;
  detail: string | null;
}

export interface ActivityFeed {
  since_ts: number;
  events: ActivityEvent[];
}

export interface ActivityFeedReqInput {
  hours?: number;
  limit?: number;
}

export type ActivityKind =
  | 'commit'
  | 'push'
  | 'pull'
  | 'fetch'
  | 'branch'
  | 'tag'
  | 'stash'
  | 'merge'
  | 'rebase'
  | 'conflict'
  | 'note'
  | 'todo'
  | 'custom';

export interface ActivityRecordReqInput {
  kind: string;
  repo: string;
  repo_path?: string | null;
  summary: string;
  detail?: string | null;
}

export interface AppConfig {
  roots: string[];
  extra_paths: string[];
  max_depth: number;
  refresh_interval_secs: number;
  auto_fetch: boolean;
  auto_fetch_interval_secs: number;
  theme: string;
  gitlab_hosts: string[];
  gitlab_tokens: Record<string, string>;
  github_token: string | null;
  first_run_dismissed: boolean;
  forge_hosts: ForgeHost[];
  themes: ThemesConfig | null;
  telemetry_enabled: boolean;
  telemetry_installation_id: string | null;
}

export interface AppConfigInput {
  roots: string[];
  extra_paths: string[];
  max_depth: number;
  refresh_interval_secs: number;
  auto_fetch: boolean;
  auto_fetch_interval_secs?: number;
  theme: string;
  gitlab_hosts?: string[];
  gitlab_tokens?: Record<string, string>;
  github_token?: string | null;
  first_run_dismissed?: boolean;
  forge_hosts?: ForgeHostInput[];
  themes?: ThemesConfigInput | null;
  telemetry_enabled?: boolean;
  telemetry_installation_id?: string | null;
}

export interface AwardResult {
  achievement: AchievementDef;
  xp: number;
  level_up: boolean;
  new_level: number;
}

export interface BatchCommitPush {
  message: string;
}

export interface BatchCustom {
  args: string[];
}

export type BatchOp =
  | { kind: 'fetch' }
  | ({ kind: 'pull' } & BatchPull)
  | ({ kind: 'push' } & BatchPush)
  | ({ kind: 'commit_push' } & BatchCommitPush)
  | ({ kind: 'stash_push' } & BatchStashPush)
  | { kind: 'stash_pop' }
  | ({ kind: 'switch_branch' } & BatchSwitchBranch)
  | ({ kind: 'custom' } & BatchCustom);

export interface BatchPull {
  ff_only: boolean;
  rebase: boolean;
}

export interface BatchPush {
  only_ahead: boolean;
  force: boolean;
}

export interface BatchStashPush {
  include_untracked: boolean;
}

export interface BatchSwitchBranch {
  branch: string;
  create_if_missing: boolean;
}

export interface BlameLine {
  line_number: number;
  commit_oid: string;
  commit_short_oid: string;
  author_name: string;
  author_email: string;
  timestamp: number;
  summary: string;
  content: string;
}

export interface BranchInfo {
  name: string;
  is_head: boolean;
  is_remote: boolean;
  upstream: string | null;
  ahead: number;
  behind: number;
  last_commit_summary: string | null;
  last_commit_timestamp: number | null;
}

export interface BranchLists {
  local: BranchInfo[];
  remote: BranchInfo[];
}

export interface BulkTagOp {
  repos: string[];
  tag: string;
  remove: boolean;
}

export interface CloneRequestInput {
  url: string;
  destination: string;
  branch?: string | null;
  shallow?: boolean;
}

export interface ConflictFile {
  path: string;
  stages: ConflictStages;
  merge_kind: string;
}

export interface ConflictStages {
  base_oid: string | null;
  ours_oid: string | null;
  theirs_oid: string | null;
}

export interface ConflictVersions {
  base: string | null;
  ours: string | null;
  theirs: string | null;
  working: string | null;
  binary: boolean;
}

export interface DiffPair {
  original: string;
  modified: string;
  original_missing: boolean;
  modified_missing: boolean;
  binary: boolean;
}

export interface DiffStat {
  path: string;
  old_path: string | null;
  status: string;
  additions: number;
  deletions: number;
  binary: boolean;
}

export interface DirEntry {
  name: string;
  rel_path: string;
  is_dir: boolean;
  size: number;
  modified: number;
}

export interface DirListing {
  rel_path: string;
  entries: DirEntry[];
}

export interface DirtyCounts {
  staged: number;
  unstaged: number;
  untracked: number;
  conflicted: number;
}

export interface DiscoveredRepo {
  path: string;
  name: string;
  parent: string;
}

export interface EndOfDayReport {
  generated_ts: number;
  since_ts: number;
  markdown: string;
  commit_count: number;
  repo_count: number;
}

export interface FileHistoryEntry {
  commit: GitLogEntry;
  change_kind: string;
  old_path: string | null;
}

export interface FocusModeState {
  repo: string | null;
  started_ts: number | null;
}

export interface FocusSetReqInput {
  repo?: string | null;
}

export interface ForgeHost {
  host: string;
  kind: ForgeHostKind;
  token: string | null;
}

export interface ForgeHostInput {
  host: string;
  kind: ForgeHostKind;
  token?: string | null;
}

export type ForgeHostKind = 'gitlab' | 'github' | 'gitea' | 'bitbucket' | 'custom';

export interface GitCliOutput {
  stdout: string;
  stderr: string;
  exit_code: number | null;
  command: string;
}

export interface GitCredentialEntry {
  url: string;
  username: string;
}

export interface GitLogEntry {
  oid: string;
  short_oid: string;
  summary: string;
  author_name: string;
  author_email: string;
  timestamp: number;
  parents: string[];
}

export interface InitRequestInput {
  destination: string;
  initial_branch?: string | null;
}

export interface Int2ProviderInfo {
  id: string;
  display: string;
  kind: string;
  enabled: boolean;
  installed: boolean | null;
  configured_locator: string | null;
}

export interface Int2Settings {
  knowledge_enabled: Record<string, boolean>;
  secrets_provider_locators: Record<string, string>;
  observability_enabled: Record<string, boolean>;
  deploy_bindings: Record<string, Record<string, string>>;
  registry_cache: Record<string, Record<string, string>>;
}

export interface IntervalSettings {
  enabled: boolean;
  interval_secs: number;
}

export interface JournalEntry {
  id: string;
  date: string;
  body: string;
  created_ts: number;
  updated_ts: number;
}

export interface LayoutStore {
  schema_version: number;
  repo_layouts: Record<string, RepoLayout>;
  global_splits: Record<string, number>;
}

export interface LessonCatalog {
  topics: SandboxLesson[];
}

export interface LfsExtensionStat {
  ext: string;
  count: number;
  size_bytes: number;
}

export interface LfsStatus {
  enabled: boolean;
  object_count: number;
  total_size_bytes: number;
  missing_objects: number;
  patterns: string[];
  top_extensions: LfsExtensionStat[];
}

export interface LogSearchResult {
  mode: string;
  query: string;
  limit: number;
  scanned: number;
  matched: number;
  truncated: boolean;
  commits: GitLogEntry[];
}

export interface McpLogEntryInput {
  id: string;
  ts: number;
  repo: string;
  op: string;
  stage: string;
  stdout: string;
  stderr: string;
  exit_code?: number | null;
  error?: string | null;
}

export interface McpUiStateInput {
  view?: string | null;
  selected_repo?: string | null;
  selected_repo_name?: string | null;
  current_tab?: string | null;
  search?: string | null;
  status_filter?: string | null;
  log_open?: boolean | null;
  settings_open?: boolean | null;
  help_open?: boolean | null;
  palette_open?: boolean | null;
  batch_running?: string | null;
  last_updated?: string | null;
}

export interface MergeState {
  merging: boolean;
  rebasing: boolean;
  cherry_picking: boolean;
  reverting: boolean;
  bisecting: boolean;
  remaining_conflicts: number;
}

export interface ModeInfo {
  mode: WizardMode;
  beginner: boolean;
  pro: boolean;
}

export interface NotificationAddReqInput {
  kind: string;
  title: string;
  body?: string;
  repo?: string | null;
  link?: string | null;
}

export interface NotificationEntry {
  id: string;
  kind: string;
  repo: string | null;
  title: string;
  body: string;
  created_ts: number;
  dismissed_ts: number | null;
  link: string | null;
}

export interface OnboardingState {
  wizard_complete: boolean;
  beginner_mode: boolean;
  pro_mode: boolean;
  tips_seen: string[];
  explainer_seen: string[];
  tip_cursor: number;
  achievements_unlocked: string[];
  xp: number;
  tutorial_steps_done: string[];
  sandbox_topics_built: string[];
  guides_read: string[];
  last_tip_ts: number;
  wizard_answers: WizardAnswers;
}

export interface PathResult {
  path: string;
}

export interface PinnedDoc {
  id: string;
  label: string;
  url: string;
  created_ts: number;
}

export type PomodoroPhase = 'idle' | 'focus' | 'short_break' | 'long_break';

export type PomodoroPhaseInput =
  | 'idle'
  | 'focus'
  | 'short_break'
  | 'shortbreak'
  | 'long_break'
  | 'longbreak';

export interface PomodoroState {
  phase: PomodoroPhase;
  started_ts: number | null;
  planned_seconds: number;
  completed_focus_cycles: number;
}

export interface PomodoroStateInput {
  phase: PomodoroPhaseInput;
  started_ts?: number | null;
  planned_seconds: number;
  completed_focus_cycles: number;
}

export interface PullOptions {
  ff_only: boolean;
  rebase: boolean;
}

export interface RebaseStep {
  oid: string;
  short_oid: string;
  action: string;
  summary: string;
  body: string;
}

export interface RecentAction {
  ts: number;
  op: string;
  repo: string | null;
  detail: string | null;
}

export interface RecentActionPushReqInput {
  op: string;
  repo?: string | null;
  detail?: string | null;
}

export interface RefInfo {
  name: string;
  kind: string;
  is_head: boolean;
}

export interface RemoteSummary {
  name: string;
  url: string;
  host: string;
}

export interface RepoBranchesReply {
  path: string;
  name: string;
  branches: BranchLists;
  error: string | null;
}

export interface RepoColorReqInput {
  path: string;
  color?: string | null;
}

export interface RepoIconReqInput {
  path: string;
  icon?: string | null;
}

export interface RepoLayout {
  nav_width_px?: number;
  bottom_height_px?: number;
  last_tab?: string;
  scroll?: Record<string, number>;
}

export interface RepoMeta {
  tags: string[];
  color: string | null;
  icon: string | null;
  notes: string;
  todos: TodoItem[];
  journal: JournalEntry[];
  pins: PinnedDoc[];
  focus_seconds: number;
  last_focused_ts: number | null;
}

export interface RepoNotesReq {
  path: string;
  notes: string;
}

export interface RepoSummary {
  path: string;
  name: string;
  branch: string | null;
  detached: boolean;
  ahead: number;
  behind: number;
  upstream: string | null;
  dirty: DirtyCounts;
  last_commit: GitLogEntry | null;
  remotes: RemoteSummary[];
  stashes: number;
}

export interface RepoTagReq {
  path: string;
  tag: string;
}

export interface SandboxBuildResult {
  topic: string;
  path: string;
  created: boolean;
}

export interface SandboxLesson {
  id: string;
  title: string;
  description: string;
  estimated_minutes: number;
}

export interface ScrollPosition {
  view: string;
  offset: number;
}

export interface SetGlobalSplitRequestInput {
  key: string;
  px?: number | null;
}

export interface SetRepoLayoutRequestInput {
  repo: string;
  nav_width_px?: number | null;
  bottom_height_px?: number | null;
  last_tab?: string | null;
  scroll?: ScrollPosition[];
}

export interface ShellExtensionStatus {
  registered: boolean;
  dll_path: string | null;
  dll_present: boolean;
}

export interface SmartFilter {
  id: string;
  name: string;
  expression: string;
  created_ts: number;
}

export interface SmartPushResult {
  ok: boolean;
  stdout: string;
  stderr: string;
  exit_code: number | null;
  protected_branch_detected: boolean;
  detection_reason: string | null;
  current_branch: string | null;
}

export interface StandupCommit {
  repo: string;
  repo_path: string;
  oid: string;
  short_oid: string;
  summary: string;
  timestamp: number;
  author_name: string;
  author_email: string;
}

export interface StandupReqInput {
  hours?: number;
  author?: string | null;
}

export interface StandupView {
  since_ts: number;
  buckets: Record<string, StandupCommit[]>;
}

export interface StashEntry {
  index: number;
  message: string;
  oid: string;
  branch: string | null;
  branch_exists: boolean;
  timestamp: number;
  files: number;
  additions: number;
  deletions: number;
  parent_oid: string;
  stale: boolean;
}

export interface StashShow {
  entry: StashEntry;
  files: StatusEntry[];
  diff: string;
}

export interface StatusEntry {
  path: string;
  status_code: string;
  staged: boolean;
  unstaged: boolean;
  is_new: boolean;
  is_deleted: boolean;
  is_renamed: boolean;
  is_conflicted: boolean;
}

export interface StatusSummary {
  staged: StatusEntry[];
  unstaged: StatusEntry[];
  untracked: StatusEntry[];
  conflicted: StatusEntry[];
}

export interface StreakInfo {
  current_streak_days: number;
  longest_streak_days: number;
  last_commit_date: string | null;
}

export interface SubmoduleInfo {
  name: string;
  path: string;
  url: string;
  branch: string | null;
  head_oid: string | null;
  index_oid: string | null;
  working_oid: string | null;
  initialized: boolean;
  has_workdir: boolean;
  status: string;
}

export interface TagInfo {
  name: string;
  oid: string;
  target_oid: string;
  is_annotated: boolean;
  message: string | null;
  tagger_name: string | null;
  tagger_email: string | null;
  tagger_timestamp: number | null;
  last_commit_summary: string | null;
}

export interface ThemesConfig {
  theme: string;
  density: string;
  font_scale: number;
  reduced_motion: string;
  dyslexia_font: boolean;
  color_blind_palette: string;
  layout_preset: string;
  locale: string;
  timezone: string;
  custom_shortcuts: Record<string, string>;
}

export interface ThemesConfigInput {
  theme?: string;
  density?: string;
  font_scale?: number;
  reduced_motion?: string;
  dyslexia_font?: boolean;
  color_blind_palette?: string;
  layout_preset?: string;
  locale?: string;
  timezone?: string;
  custom_shortcuts?: Record<string, string>;
}

export interface Tip {
  id: string;
  category: string;
  headline: string;
  body: string;
}

export interface TipCatalog {
  tips: Tip[];
}

export interface TodoItem {
  id: string;
  body: string;
  done: boolean;
  created_ts: number;
  completed_ts: number | null;
}

export interface ViewBinary {
  rel_path: string;
  size: number;
  reason: string;
}

export type ViewFileResult =
  | ({ kind: 'text' } & ViewText)
  | ({ kind: 'image' } & ViewImage)
  | ({ kind: 'binary' } & ViewBinary)
  | ({ kind: 'too_large' } & ViewTooLarge);

export interface ViewImage {
  rel_path: string;
  size: number;
  mime: string;
  data_base64: string;
}

export interface ViewText {
  rel_path: string;
  size: number;
  language_hint: string;
  content: string;
  truncated: boolean;
}

export interface ViewTooLarge {
  rel_path: string;
  size: number;
}

export interface WizardAnswers {
  roots: string[];
  identity_name: string | null;
  identity_email: string | null;
  providers: string[];
  enable_ai: boolean;
  mode: WizardMode;
}

export type WizardMode = 'beginner' | 'pro' | 'default';

export interface WizardSubmitRequestInput {
  roots?: string[];
  identity_name?: string | null;
  identity_email?: string | null;
  providers?: string[];
  enable_ai?: boolean;
  mode?: string | null;
}

export interface Workspace {
  id: string;
  name: string;
  color: string | null;
  icon: string | null;
  included_repos: string[];
  tags_filter: string[];
  sort_key: string;
  custom_order: string[];
  default_status_filter: string | null;
  created_ts: number;
}

export interface WorkspaceImportReqInput {
  json: string;
  replace?: boolean;
}

export interface WorkspaceSaveReqInput {
  id: string;
  name: string;
  color?: string | null;
  icon?: string | null;
  included_repos?: string[];
  tags_filter?: string[];
  sort_key?: string | null;
  custom_order?: string[];
  default_status_filter?: string | null;
}

export interface WorkspaceStore {
  schema_version: number;
  active_workspace_id: string | null;
  workspaces: Workspace[];
  repo_meta: Record<string, RepoMeta>;
  smart_filters: SmartFilter[];
  notifications: NotificationEntry[];
  pipeline_watch: Record<string, string>;
  pomodoro: PomodoroState;
  focus_mode: FocusModeState;
  recent_actions: RecentAction[];
}

export interface Commands {
  abort_op: { args: { path: string; op: string }; answer: GitCliOutput };
  activity_feed: { args: { req: ActivityFeedReqInput }; answer: ActivityFeed };
  activity_record: { args: { req: ActivityRecordReqInput }; answer: null };
  add_path: { args: { extra: string }; answer: AppConfig };
  autostart_set: { args: { enabled: boolean }; answer: null };
  autostart_status: { args: Record<string, never>; answer: boolean };
  batch_run: { args: { op: BatchOp; paths: string[] }; answer: null };
  branches_for_all: { args: { paths: string[] }; answer: RepoBranchesReply[] };
  commit_changes: { args: { path: string; commit: string }; answer: DiffStat[] };
  config_path: { args: Record<string, never>; answer: string };
  conflict_files: { args: { path: string }; answer: ConflictFile[] };
  conflict_resolve_with: { args: { path: string; file: string; source: string }; answer: null };
  conflict_resolve_with_content: { args: { path: string; file: string; content: string }; answer: null };
  conflict_versions: { args: { path: string; file: string }; answer: ConflictVersions };
  continue_op: { args: { path: string; op: string }; answer: GitCliOutput };
  create_branch_at_head: { args: { path: string; name: string }; answer: null };
  discover_repos: { args: { roots: string[]; extras: string[]; maxDepth: number }; answer: DiscoveredRepo[] };
  dismiss_first_run: { args: Record<string, never>; answer: AppConfig };
  distribution_channel: { args: Record<string, never>; answer: string };
  eod_report: { args: { req: StandupReqInput }; answer: EndOfDayReport };
  file_at_revision: { args: { path: string; file: string; revspec: string }; answer: string };
  file_blame: { args: { path: string; file: string; revspec?: string | null }; answer: BlameLine[] };
  file_diff_at_commit: { args: { path: string; file: string; commit: string }; answer: string };
  file_history: { args: { path: string; file: string; limit?: number | null }; answer: FileHistoryEntry[] };
  focus_mode_get: { args: Record<string, never>; answer: FocusModeState };
  focus_mode_set: { args: { req: FocusSetReqInput }; answer: FocusModeState };
  forge_hosts_list: { args: Record<string, never>; answer: ForgeHost[] };
  get_auto_fetch_status: { args: Record<string, never>; answer: IntervalSettings };
  git_clone: { args: { req: CloneRequestInput }; answer: PathResult };
  git_creds_list: { args: Record<string, never>; answer: GitCredentialEntry[] };
  git_init: { args: { req: InitRequestInput }; answer: PathResult };
  int2_deploy_providers: { args: Record<string, never>; answer: Int2ProviderInfo[] };
  int2_knowledge_providers: { args: Record<string, never>; answer: Int2ProviderInfo[] };
  int2_observability_providers: { args: Record<string, never>; answer: Int2ProviderInfo[] };
  int2_secrets_providers: { args: Record<string, never>; answer: Int2ProviderInfo[] };
  int2_settings_load: { args: Record<string, never>; answer: Int2Settings };
  interactive_rebase_abort: { args: { path: string }; answer: GitCliOutput };
  interactive_rebase_plan: { args: { path: string; base: string }; answer: RebaseStep[] };
  interactive_rebase_run: { args: { path: string; base: string; plan: RebaseStep[] }; answer: GitCliOutput };
  lfs_fetch: { args: { path: string; refSpec?: string | null }; answer: GitCliOutput };
  lfs_fetch_all: { args: { path: string }; answer: GitCliOutput };
  lfs_install: { args: { path: string }; answer: GitCliOutput };
  lfs_migrate_export: { args: { path: string; patterns: string[]; refSpec?: string | null }; answer: GitCliOutput };
  lfs_migrate_import: { args: { path: string; patterns: string[]; refSpec?: string | null }; answer: GitCliOutput };
  lfs_prune: { args: { path: string; dryRun: boolean }; answer: GitCliOutput };
  lfs_pull: { args: { path: string }; answer: GitCliOutput };
  lfs_track: { args: { path: string; pattern: string }; answer: GitCliOutput };
  lfs_uninstall: { args: { path: string }; answer: GitCliOutput };
  lfs_untrack: { args: { path: string; pattern: string }; answer: GitCliOutput };
  load_config: { args: Record<string, never>; answer: AppConfig };
  mcp_publish_log_entry: { args: { entry: McpLogEntryInput }; answer: null };
  mcp_publish_state: { args: { ui: McpUiStateInput }; answer: null };
  merge_state: { args: { path: string }; answer: MergeState };
  notification_add: { args: { req: NotificationAddReqInput }; answer: NotificationEntry };
  notification_dismiss: { args: { id: string }; answer: null };
  notifications_list: { args: { includeDismissed: boolean }; answer: NotificationEntry[] };
  open_in_shell: { args: { path: string }; answer: null };
  pomodoro_get: { args: Record<string, never>; answer: PomodoroState };
  pomodoro_set: { args: { state: PomodoroStateInput }; answer: PomodoroState };
  prepare_windows_update_relaunch: { args: { version?: string | null }; answer: null };
  push_branch: { args: { path: string; branch: string; setUpstream: boolean }; answer: GitCliOutput };
  recent_action_push: { args: { req: RecentActionPushReqInput }; answer: null };
  recent_actions_get: { args: Record<string, never>; answer: RecentAction[] };
  remove_path: { args: { extra: string }; answer: AppConfig };
  repo_add_to_gitignore: { args: { path: string; file: string }; answer: boolean };
  repo_branches: { args: { path: string }; answer: BranchLists };
  repo_browse_dir: { args: { path: string; rel: string }; answer: DirListing };
  repo_checkout: { args: { path: string; branch: string; createIfMissing: boolean }; answer: null };
  repo_color_set: { args: { req: RepoColorReqInput }; answer: RepoMeta };
  repo_commit: { args: { path: string; message: string }; answer: string };
  repo_diff_file: { args: { path: string; file: string; staged: boolean }; answer: string };
  repo_diff_pair: { args: { path: string; file: string; staged: boolean }; answer: DiffPair };
  repo_discard: { args: { path: string; files: string[] }; answer: null };
  repo_fetch: { args: { path: string }; answer: GitCliOutput };
  repo_files: { args: { path: string }; answer: StatusSummary };
  repo_icon_set: { args: { req: RepoIconReqInput }; answer: RepoMeta };
  repo_journal_add: { args: { path: string; body: string; date?: string | null }; answer: JournalEntry };
  repo_journal_update: { args: { path: string; id: string; body: string }; answer: JournalEntry };
  repo_lfs_status: { args: { path: string }; answer: LfsStatus };
  repo_log: { args: { path: string; limit: number }; answer: GitLogEntry[] };
  repo_log_search: { args: { path: string; query: string; mode: string; limit: number }; answer: LogSearchResult };
  repo_meta_bulk_tag: { args: { op: BulkTagOp }; answer: number };
  repo_meta_get: { args: { path: string }; answer: RepoMeta };
  repo_meta_get_many: { args: { paths: string[] }; answer: Record<string, RepoMeta> };
  repo_meta_tag_add: { args: { req: RepoTagReq }; answer: RepoMeta };
  repo_meta_tag_remove: { args: { req: RepoTagReq }; answer: RepoMeta };
  repo_notes_set: { args: { req: RepoNotesReq }; answer: RepoMeta };
  repo_pin_add: { args: { path: string; label: string; url: string }; answer: PinnedDoc };
  repo_pin_list: { args: { path: string }; answer: PinnedDoc[] };
  repo_pin_remove: { args: { path: string; id: string }; answer: null };
  repo_pull: { args: { path: string; opts: PullOptions }; answer: GitCliOutput };
  repo_push: { args: { path: string; force: boolean }; answer: GitCliOutput };
  repo_refs: { args: { path: string }; answer: Record<string, RefInfo[]> };
  repo_run_raw: { args: { path: string; args: string[] }; answer: GitCliOutput };
  repo_stage: { args: { path: string; files: string[] }; answer: null };
  repo_stash_apply: { args: { path: string; index: number; restoreIndex: boolean }; answer: null };
  repo_stash_drop: { args: { path: string; index: number }; answer: null };
  repo_stash_list: { args: { path: string }; answer: StashEntry[] };
  repo_stash_pop: { args: { path: string; index: number }; answer: null };
  repo_stash_push: { args: { path: string; message?: string | null; includeUntracked: boolean }; answer: null };
  repo_stash_show: { args: { path: string; index: number }; answer: StashShow };
  repo_stash_to_branch: { args: { path: string; index: number; branch: string }; answer: null };
  repo_status: { args: { path: string }; answer: RepoSummary };
  repo_tag_create: { args: { path: string; name: string; oidOrRevspec?: string | null; message?: string | null; annotated: boolean; force: boolean }; answer: null };
  repo_tag_delete: { args: { path: string; name: string }; answer: null };
  repo_tag_delete_remote: { args: { path: string; remote: string; name: string }; answer: GitCliOutput };
  repo_tag_push: { args: { path: string; remote: string; name: string }; answer: GitCliOutput };
  repo_tags_list: { args: { path: string }; answer: TagInfo[] };
  repo_todo_add: { args: { path: string; body: string }; answer: TodoItem };
  repo_todo_list: { args: { path: string }; answer: TodoItem[] };
  repo_todo_remove: { args: { path: string; id: string }; answer: null };
  repo_todo_set_done: { args: { path: string; id: string; done: boolean }; answer: TodoItem };
  repo_unstage: { args: { path: string; files: string[] }; answer: null };
  repo_view_file: { args: { path: string; rel: string }; answer: ViewFileResult };
  reset_branch_to_upstream: { args: { path: string; branch: string }; answer: null };
  reveal_repo_file: { args: { path: string; file: string }; answer: null };
  save_config: { args: { cfg: AppConfigInput }; answer: null };
  shell_ext_install: { args: Record<string, never>; answer: ShellExtensionStatus };
  shell_ext_status: { args: Record<string, never>; answer: ShellExtensionStatus };
  shell_ext_uninstall: { args: Record<string, never>; answer: ShellExtensionStatus };
  smart_filter_add: { args: { name: string; expression: string }; answer: SmartFilter };
  smart_filter_list: { args: Record<string, never>; answer: SmartFilter[] };
  smart_filter_remove: { args: { id: string }; answer: null };
  smart_push: { args: { path: string }; answer: SmartPushResult };
  standup_view: { args: { req: StandupReqInput }; answer: StandupView };
  streak_get: { args: Record<string, never>; answer: StreakInfo };
  streak_note_commit: { args: Record<string, never>; answer: StreakInfo };
  submodule_add: { args: { path: string; url: string; targetPath: string; branch?: string | null }; answer: GitCliOutput };
  submodule_deinit: { args: { path: string; name: string; force: boolean }; answer: GitCliOutput };
  submodule_set_branch: { args: { path: string; name: string; branch: string }; answer: null };
  submodule_sync: { args: { path: string; name: string }; answer: GitCliOutput };
  submodule_update: { args: { path: string; name: string; init: boolean; recursive: boolean }; answer: GitCliOutput };
  submodules_list: { args: { path: string }; answer: SubmoduleInfo[] };
  time_tracker_tick: { args: { repo: string; seconds: number }; answer: RepoMeta };
  updater_trace: { args: { message: string }; answer: null };
  w3h_achievements_award: { args: { id: string }; answer: AwardResult | null };
  w3h_achievements_progress: { args: Record<string, never>; answer: AchievementsProgress };
  w3h_layout_forget: { args: { repo: string }; answer: null };
  w3h_layout_get: { args: { repo: string }; answer: RepoLayout | null };
  w3h_layout_global_split_set: { args: { req: SetGlobalSplitRequestInput }; answer: null };
  w3h_layout_set: { args: { req: SetRepoLayoutRequestInput }; answer: RepoLayout };
  w3h_layout_snapshot: { args: Record<string, never>; answer: LayoutStore };
  w3h_mode_get: { args: Record<string, never>; answer: ModeInfo };
  w3h_mode_set: { args: { mode: string }; answer: ModeInfo };
  w3h_sandbox_build: { args: { topicId: string }; answer: SandboxBuildResult };
  w3h_sandbox_catalog: { args: Record<string, never>; answer: LessonCatalog };
  w3h_sandbox_destroy: { args: { topicId: string }; answer: boolean };
  w3h_tips_all: { args: Record<string, never>; answer: TipCatalog };
  w3h_tips_dismiss: { args: { id: string }; answer: null };
  w3h_tips_next: { args: Record<string, never>; answer: Tip | null };
  w3h_wizard_get: { args: Record<string, never>; answer: WizardAnswers };
  w3h_wizard_submit: { args: { req: WizardSubmitRequestInput }; answer: OnboardingState };
  workspace_delete: { args: { id: string }; answer: null };
  workspace_export_json: { args: Record<string, never>; answer: string };
  workspace_import_json: { args: { req: WorkspaceImportReqInput }; answer: number };
  workspace_list: { args: Record<string, never>; answer: Workspace[] };
  workspace_save: { args: { req: WorkspaceSaveReqInput }; answer: Workspace };
  workspace_set_active: { args: { id: string }; answer: null };
  workspace_store_all: { args: Record<string, never>; answer: WorkspaceStore };
  workspace_update_order: { args: { order: string[] }; answer: null };
}
