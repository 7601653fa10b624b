import { describe, expect, it } from 'vitest';
import { adoptLaunchToken, launchToken } from './launchToken';

function memoryStorage(): Storage {
  const items = new Map<string, string>();
  return {
    get length() {
      return items.size;
    },
    clear: () => items.clear(),
    getItem: (k) => items.get(k) ?? null,
    key: (i) => [...items.keys()][i] ?? null,
    removeItem: (k) => void items.delete(k),
    setItem: (k, v) => void items.set(k, v),
  };
}

describe('launch token', () => {
  it('comes from the URL the page was opened with and survives a reload of the tab', () => {
    const tab = memoryStorage();
    expect(adoptLaunchToken('t1', tab)).toBe('t1');
    expect(launchToken()).toBe('t1');
    // The reload's URL has lost the token: the tab's own copy stands in.
    expect(adoptLaunchToken(null, tab)).toBe('t1');
    // A new launch's URL wins over what the tab kept.
    expect(adoptLaunchToken('t2', tab)).toBe('t2');
    expect(adoptLaunchToken(null, tab)).toBe('t2');
  });

  it('is missing when neither the URL nor the tab has one', () => {
    expect(adoptLaunchToken(null, memoryStorage())).toBeNull();
    expect(adoptLaunchToken(null, null)).toBeNull();
    expect(launchToken()).toBeNull();
  });
});
