import { invoke } from '../invoke';
import type { McpSecurityStatus } from '../types';

export interface PublishedUiState {
  view: string;
  selected_repo: string | null;
  selected_repo_name: string | null;
  current_tab: null;
  search: string;
  status_filter: string;
  log_open: boolean;
  settings_open: boolean;
  help_open: boolean;
  palette_open: boolean;
  batch_running: string | null;
}

export interface PublishedLogEntry {
  id: string;
  ts: number;
  repo: string;
  op: string;
  stage: string;
  stdout: string;
  stderr: string;
  exit_code: number | null;
  error: string | null;
}

export const mcpCommands = {
  mcpPublishState: (ui: PublishedUiState) => invoke<unknown>('mcp_publish_state', { ui }),
  mcpPublishLogEntry: (entry: PublishedLogEntry) => invoke<unknown>('mcp_publish_log_entry', { entry }),
  mcpSecurityStatus: () => invoke<McpSecurityStatus>('mcp_security_status'),
  mcpDestructiveApprovalGrant: () => invoke<McpSecurityStatus>('mcp_destructive_approval_grant', { confirmed: true }),
};
