import { describe, expect, it } from 'vitest';
import { statusLabel } from './statusLabel';

describe('changes list codes', () => {
  // is_new is set for staged new files as well as untracked ones: only the code tells them apart.
  it.each([
    ['A ', true, false, 'A '],
    ['AM', true, false, 'AM'],
    [' ?', true, false, '??'],
    [' M', false, false, ' M'],
    ['D ', false, false, 'D '],
    ['M ', false, true, 'UU'],
  ])('%j (new %s, conflicted %s) -> %j', (status_code, is_new, is_conflicted, label) =>
    expect(statusLabel({ status_code, is_new, is_conflicted } as Parameters<typeof statusLabel>[0])).toBe(label),
  );
});
