import { call } from '../invoke';
import type { ForgeAccount, OAuthBeginReq, OAuthCompleteReq } from '../pending-commands';

// Forge accounts, token rotation and the OAuth browser flow.
export const forgeCommands = {
  multiforgeAccountsList: () => call('multiforge_accounts_list'),
  multiforgeAccountExpiring: (windowDays = 14) => call('multiforge_account_expiring', { windowDays }),
  multiforgeAccountUpsert: (account: ForgeAccount, token: string | null) =>
    call('multiforge_account_upsert', { req: { account, token } }),
  multiforgeAccountSetActive: (provider: string, host: string, accountId: string) =>
    call('multiforge_account_set_active', { req: { provider, host, account_id: accountId } }),
  multiforgeAccountRemove: (accountId: string) => call('multiforge_account_remove', { accountId }),
  multiforgeAccountRepoIdentitySet: (repoPath: string, accountId: string) =>
    call('multiforge_account_repo_identity_set', { req: { repoPath, accountId } }),
  tokenRotate: (accountId: string, newToken: string, expiresAt?: string) =>
    call('w4d_token_rotate', {
      req: expiresAt ? { accountId, newToken, expiresAt } : { accountId, newToken },
    }),
  oauthFullFlowBegin: (req: OAuthBeginReq) => call('w5d_oauth_full_flow_begin', { req }),
  oauthFullFlowComplete: (req: OAuthCompleteReq) => call('w5d_oauth_full_flow_complete', { req }),
};
