import { QueryClient } from '@tanstack/react-query';
import { describe, expect, it } from 'vitest';
import { invalidateAllStatuses, invalidateRepo, keys } from './keys';

function seeded() {
  const qc = new QueryClient();
  for (const key of [keys.status('/a'), keys.status('/b'), keys.files('/a'), keys.repos(['/r'], [], 3), keys.config()])
    qc.setQueryData(key, 'x');
  const stale = () =>
    qc
      .getQueryCache()
      .getAll()
      .filter((q) => q.state.isInvalidated)
      .map((q) => JSON.stringify(q.queryKey))
      .sort();
  return { qc, stale };
}

describe('query keys and invalidation', () => {
  it('invalidates one repository status without touching the others', async () => {
    const { qc, stale } = seeded();
    await invalidateRepo(qc, '/a');
    expect(stale()).toEqual(['["status","/a"]']);
  });

  it('includes the file list when the working tree changed', async () => {
    const { qc, stale } = seeded();
    await invalidateRepo(qc, '/a', { files: true });
    expect(stale()).toEqual(['["files","/a"]', '["status","/a"]']);
  });

  it('marks every status stale after a batch, and nothing else', async () => {
    const { qc, stale } = seeded();
    await invalidateAllStatuses(qc);
    expect(stale()).toEqual(['["status","/a"]', '["status","/b"]']);
  });

  it('reaches every repository list through the "repos" prefix', async () => {
    const { qc, stale } = seeded();
    await qc.invalidateQueries({ queryKey: keys.reposAll() });
    expect(stale()).toEqual(['["repos",["/r"],[],3]']);
  });
});
