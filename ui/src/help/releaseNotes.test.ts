import { describe, expect, it } from 'vitest';
import changelog from './changelog.md?raw';
import { notesFor, renderBlocks, splitChangelog } from './releaseNotes';
import { isFeedPending } from './updates';

describe('release notes', () => {
  it('renders a list item and its indented continuation as one item', () => {
    const blocks = renderBlocks('- first line\n  goes on\n- second');
    expect(blocks).toEqual([
      {
        kind: 'list',
        items: [[{ kind: 'text', text: 'first line goes on' }], [{ kind: 'text', text: 'second' }]],
      },
    ]);
  });

  it('keeps fenced code, headings, inline code, bold and dashes', () => {
    const blocks = renderBlocks('### Head\n\nuse `git` — **now**\n\n```\nraw  text\n```');
    expect(blocks).toEqual([
      { kind: 'h', inline: [{ kind: 'text', text: 'Head' }] },
      {
        kind: 'p',
        inline: [
          { kind: 'text', text: 'use ' },
          { kind: 'code', text: 'git' },
          { kind: 'text', text: '  -  ' },
          { kind: 'bold', text: 'now' },
        ],
      },
      { kind: 'code', text: 'raw  text' },
    ]);
  });

  it('finds the part of exactly this version and drops empty parts', () => {
    const parts = splitChangelog('## v1.2.30 x\nbody\n## v1.2.3\nshort\n## empty\n');
    expect(parts.map((p) => p.title)).toEqual(['v1.2.30 x', 'v1.2.3']);
    expect(notesFor(parts, '1.2.3')?.body).toBe('short');
    expect(notesFor(parts, '1.2')).toBeNull();
    expect(notesFor(splitChangelog(changelog), '2.5.30')).not.toBeNull();
  });

  it('treats an unpublished release feed as check-back-later', () => {
    expect(isFeedPending('server answered 404')).toBe(true);
    expect(isFeedPending('Failed To Fetch')).toBe(true);
    expect(isFeedPending('signature mismatch')).toBe(false);
  });
});
