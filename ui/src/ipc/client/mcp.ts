import { call } from '../invoke';
import type { McpLogEntryInput, McpUiStateInput } from '../generated/commands';

export const mcpCommands = {
  mcpPublishState: (ui: McpUiStateInput) => call('mcp_publish_state', { ui }),
  mcpPublishLogEntry: (entry: McpLogEntryInput) => call('mcp_publish_log_entry', { entry }),
  mcpSecurityStatus: () => call('mcp_security_status'),
  mcpDestructiveApprovalGrant: () => call('mcp_destructive_approval_grant', { confirmed: true }),
};
