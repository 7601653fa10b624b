import { describe, expect, it } from 'vitest';
import bootstrap from '../../scripts/bootstrap?raw';
import lock from '../package-lock.json';

type Version = [number, number, number];

function compare(a: Version, b: Version): number {
  for (let i = 0; i < 3; i++) if (a[i] !== b[i]) return a[i] - b[i];
  return 0;
}

// The range forms package manifests use for `engines.node`: alternatives joined by "||", each a
// list of comparators (">=", ">", "<=", "<", "^", "~" or a bare, possibly partial, version).
function allows(range: string, v: Version): boolean {
  return range.split('||').some((alternative) =>
    alternative
      .trim()
      .replace(/(>=|<=|>|<|=|\^|~)\s+/g, '$1')
      .split(/\s+/)
      .filter(Boolean)
      .every((part) => {
        const m = /^(>=|<=|>|<|=|\^|~)?v?(\d+)(?:\.(\d+))?(?:\.(\d+))?$/.exec(part);
        if (!m) throw new Error(`unread engines range "${range}"`);
        const [, op = '', major, minor, patch] = m;
        const base: Version = [Number(major), Number(minor ?? 0), Number(patch ?? 0)];
        const c = compare(v, base);
        if (op === '>=') return c >= 0;
        if (op === '>') return c > 0;
        if (op === '<=') return c <= 0;
        if (op === '<') return c < 0;
        if (op === '^') return c >= 0 && v[0] === base[0];
        if (op === '~') return c >= 0 && v[0] === base[0] && v[1] === base[1];
        if (minor === undefined) return v[0] === base[0];
        if (patch === undefined) return v[0] === base[0] && v[1] === base[1];
        return c === 0;
      }),
  );
}

describe('interface packages', () => {
  it('all run on the Node line the bootstrap installs', () => {
    const line = /node_(\d+)\.x/.exec(bootstrap);
    expect(line).not.toBeNull();
    // A current release of that line.
    const node: Version = [Number(line![1]), 999, 0];
    const packages = lock.packages as Record<string, { engines?: { node?: string } }>;
    const refusing = Object.entries(packages)
      .filter(([, p]) => typeof p.engines?.node === 'string' && !allows(p.engines.node, node))
      .map(([name, p]) => `${name} (${p.engines!.node})`);
    expect(refusing).toEqual([]);
  });

  it('reads the range forms in use', () => {
    const cases: [string, Version, boolean][] = [
      ['>=22', [20, 999, 0], false],
      ['^20.19.0 || >=22.12.0', [20, 999, 0], true],
      ['^20.19.0 || >=22.12.0', [20, 18, 0], false],
      ['20 || >=22', [20, 1, 0], true],
      ['>= 12.0.0', [20, 0, 0], true],
      ['>=v12.22.7', [12, 22, 6], false],
      ['^10 || ^12.20.0 || ^14.13.0 || >=15.0.0', [20, 0, 0], true],
    ];
    for (const [range, v, ok] of cases) expect(allows(range, v), `${range} ${v.join('.')}`).toBe(ok);
  });
});
