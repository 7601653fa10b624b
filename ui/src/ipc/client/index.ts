import { coreCommands } from './core';
import { forgeCommands } from './forge';
import { guideCommands } from './guide';
import { mcpCommands } from './mcp';
import { miscCommands } from './misc';
import { prodCommands } from './prod';
import { repoCommands } from './repo';
import { workspaceCommands } from './workspace';

// Every command family in one object: views call `client.repoStatus(path)` and so on.
export const client = {
  ...coreCommands,
  ...repoCommands,
  ...guideCommands,
  ...prodCommands,
  ...workspaceCommands,
  ...forgeCommands,
  ...mcpCommands,
  ...miscCommands,
};

export type Client = typeof client;
