import { readdirSync, readFileSync } from 'node:fs';
import { join, relative } from 'node:path';
import { describe, expect, it } from 'vitest';
import { pendingCommandNames } from './pending-commands';

const src = join(__dirname, '..');

// The back end's command table, as the generated declarations describe it (the test
// ui.declarations holds the file against the table the program is built with).
function tableNames(): Set<string> {
  const text = readFileSync(join(__dirname, 'generated/commands.ts'), 'utf8');
  const block = text.slice(text.indexOf('export interface Commands {'));
  return new Set([...block.matchAll(/^ {2}([a-z0-9_]+): \{ args:/gm)].map((m) => m[1]));
}

function sources(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((e) => {
    const path = join(dir, e.name);
    if (e.isDirectory()) return sources(path);
    return /\.tsx?$/.test(e.name) && !/\.test\.tsx?$/.test(e.name) ? [path] : [];
  });
}

// Every command name the interface's code passes to `call`, by file.
function calls(): Map<string, string[]> {
  const out = new Map<string, string[]>();
  for (const file of sources(src)) {
    const names = [...readFileSync(file, 'utf8').matchAll(/(?<![.\w])call\(\s*['"]([^'"]+)['"]/g)].map((m) => m[1]);
    if (names.length) out.set(relative(src, file), names);
  }
  return out;
}

describe('the commands the interface calls', () => {
  const table = tableNames();
  const byFile = calls();
  const called = new Set([...byFile.values()].flat());
  const pending = new Set<string>(pendingCommandNames);

  it('are each in the command table or on the pending list, never on both', () => {
    expect(table.size).toBeGreaterThan(100);
    expect([...called].filter((c) => !table.has(c) && !pending.has(c))).toEqual([]);
    expect([...pending].filter((c) => table.has(c))).toEqual([]);
  });

  it('keep no pending command the interface no longer calls', () => {
    expect([...pending].filter((c) => !called.has(c))).toEqual([]);
  });

  it('are called only through the typed client', () => {
    expect([...byFile.keys()].filter((f) => !f.startsWith('ipc/client/'))).toEqual([]);
  });
});
