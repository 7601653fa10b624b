import type { ForgeAccount, ForgeAccountList } from '../ipc/types';

export const PAT_PROVIDERS: { id: string; label: string; host: string; stored: string }[] = [
  { id: 'github', label: 'GitHub', host: 'github.com', stored: 'github' },
  { id: 'gitlab', label: 'GitLab', host: 'gitlab.com', stored: 'gitlab' },
  { id: 'gitea', label: 'Gitea', host: 'gitea.com', stored: 'gitea' },
  { id: 'forgejo', label: 'Forgejo', host: 'codeberg.org', stored: 'forgejo' },
  { id: 'bitbucket', label: 'Bitbucket', host: 'bitbucket.org', stored: 'bitbucket' },
  { id: 'codeberg', label: 'Codeberg', host: 'codeberg.org', stored: 'gitea' },
  { id: 'sourcehut', label: 'sourcehut', host: 'git.sr.ht', stored: 'custom' },
  { id: 'azure', label: 'Azure DevOps', host: 'dev.azure.com', stored: 'custom' },
];

export interface OAuthProvider {
  id: 'github' | 'gitlab' | 'gitea';
  label: string;
  host: string;
  hostEditable: boolean;
  scopes: string;
  scopeHint: string;
  help: string;
}

export const OAUTH_PROVIDERS: OAuthProvider[] = [
  {
    id: 'github',
    label: 'GitHub',
    host: 'github.com',
    hostEditable: false,
    scopes: 'repo read:org workflow',
    scopeHint: 'repo, read:org and workflow',
    help: 'Register an OAuth app under github.com > Settings > Developer settings, with the callback http://127.0.0.1 (any port).',
  },
  {
    id: 'gitlab',
    label: 'GitLab',
    host: 'gitlab.com',
    hostEditable: true,
    scopes: 'api read_user write_repository',
    scopeHint: 'api, read_user and write_repository',
    help: 'Create an application under your GitLab profile > Applications, with the redirect URI http://127.0.0.1 (any port).',
  },
  {
    id: 'gitea',
    label: 'Gitea / Forgejo',
    host: 'codeberg.org',
    hostEditable: true,
    scopes: 'read:user write:repository read:organization',
    scopeHint: 'read:user, write:repository and read:organization',
    help: 'Create an OAuth2 application under Settings > Applications on your instance, with the redirect URI http://127.0.0.1 (any port).',
  },
];

// The account in use for a repository: its own binding, else the first host's active account,
// else the first account.
export function accountInUse(list: ForgeAccountList | undefined, repo: string | null): ForgeAccount | null {
  if (!list || !list.accounts.length) return null;
  const byId = (id: string | undefined) => list.accounts.find((a) => a.id === id) ?? null;
  const bound = repo ? list.repo_identities.find((r) => r.repo_path === repo && r.account_id) : undefined;
  if (bound) {
    const a = byId(bound.account_id);
    if (a) return a;
  }
  const first = list.accounts[0];
  return byId(list.active_per_host[`${first.provider}:${first.host}`]) ?? first;
}
