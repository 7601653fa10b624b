import { describe, expect, it } from 'vitest';
import { clampParallelism, cloneTarget, folderNameFromUrl, forgeAccountId, isPastedGitUrl, workspaceId } from './names';

describe('clone names', () => {
  it.each([
    ['git@host:group/sub/name.git', 'name'],
    ['https://host/owner/repo/', 'repo'],
    ['ssh://git@host:22/owner/Thing.GIT', 'Thing'],
    ['  https://user@host/a/b.git  ', 'b'],
  ])('%s -> %s', (url, name) => expect(folderNameFromUrl(url)).toBe(name));

  it.each([
    ['D:\\work\\', 'repo', 'D:\\work\\repo'],
    ['/home/u/src', 'repo', '/home/u/src/repo'],
    ['/home/u/src///', 'repo', '/home/u/src/repo'],
  ])('%s + %s -> %s', (parent, folder, target) => expect(cloneTarget(parent, folder)).toBe(target));

  it('recognises pasted git addresses only when the paste is nothing else', () => {
    expect(isPastedGitUrl('git@host:a/b.git')).toBe(true);
    expect(isPastedGitUrl(' https://host/a/b ')).toBe(true);
    expect(isPastedGitUrl('see https://host/a/b')).toBe(false);
  });
});

describe('ids', () => {
  it('derives workspace ids from names', () => {
    expect(workspaceId('Büro & Home!')).toBe('b-ro-home');
    expect(workspaceId('%%%', 42)).toBe('ws-42');
    expect(workspaceId('x'.repeat(60))).toHaveLength(48);
  });

  it('derives forge account ids and clamps clone parallelism', () => {
    expect(forgeAccountId('github', 'GitHub.com', 'Ann')).toBe('github-github-com-ann');
    expect([clampParallelism(20), clampParallelism('0'), clampParallelism('many'), clampParallelism('5')]).toEqual([8, 1, 1, 5]);
  });
});
