import { invoke } from '../invoke';
import type { ExpiringToken, ForgeAccount, ForgeAccountList, OAuthBegin, OAuthComplete } from '../types';

export interface OAuthBeginReq {
  provider: string;
  host: string;
  client_id: string;
  scopes: string;
  preferred_port: number;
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

// Forge accounts, token rotation and the OAuth browser flow.
export const forgeCommands = {
  multiforgeAccountsList: () => invoke<ForgeAccountList>('multiforge_accounts_list'),
  multiforgeAccountExpiring: (windowDays = 14) => invoke<ExpiringToken[]>('multiforge_account_expiring', { windowDays }),
  multiforgeAccountUpsert: (account: ForgeAccount, token: string | null) =>
    invoke<ForgeAccountList>('multiforge_account_upsert', { req: { account, token } }),
  multiforgeAccountSetActive: (provider: string, host: string, accountId: string) =>
    invoke<ForgeAccountList>('multiforge_account_set_active', { req: { provider, host, account_id: accountId } }),
  multiforgeAccountRemove: (accountId: string) => invoke<ForgeAccountList>('multiforge_account_remove', { accountId }),
  multiforgeAccountRepoIdentitySet: (repoPath: string, accountId: string) =>
    invoke<ForgeAccountList>('multiforge_account_repo_identity_set', { req: { repoPath, accountId } }),
  tokenRotate: (accountId: string, newToken: string, expiresAt?: string) =>
    invoke<unknown>('w4d_token_rotate', {
      req: expiresAt ? { accountId, newToken, expiresAt } : { accountId, newToken },
    }),
  oauthFullFlowBegin: (req: OAuthBeginReq) => invoke<OAuthBegin>('w5d_oauth_full_flow_begin', { req }),
  oauthFullFlowComplete: (req: OAuthCompleteReq) => invoke<OAuthComplete>('w5d_oauth_full_flow_complete', { req }),
};
