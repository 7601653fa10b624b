// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { applyAppearance, presetValues, themeClass, type Appearance } from './apply';

const base: Appearance = { theme: 'dark', colorBlindPalette: 'off', density: 'cozy', fontScale: 100, reducedMotion: 'auto', dyslexiaFont: false };

describe('appearance layer', () => {
  it.each([
    ['light', 'prot', 'theme-cb-prot'],
    ['high-contrast', 'prot', 'theme-high-contrast'],
    ['light', 'off', 'theme-light'],
    ['dark', 'off', 'theme-dark'],
  ] as const)('theme %s with palette %s gives %s', (theme, palette, cls) => {
    expect(themeClass(theme, palette)).toBe(cls);
  });

  it('puts exactly one theme class on the root and keeps the static dark class', () => {
    const root = document.createElement('html');
    root.className = 'dark';
    applyAppearance(root, { ...base, theme: 'light' });
    applyAppearance(root, { ...base, theme: 'light', colorBlindPalette: 'prot', reducedMotion: 'on', density: 'dense', dyslexiaFont: true });
    expect(root.className.split(' ').sort()).toEqual(['dark', 'density-dense', 'font-dyslexic', 'motion-reduced', 'theme-cb-prot']);
    applyAppearance(root, { ...base, reducedMotion: 'off' });
    expect(root.classList.contains('motion-full')).toBe(true);
    expect(root.classList.contains('motion-reduced')).toBe(false);
  });

  it.each([
    [250, '200%'],
    [79.6, '80%'],
    [112.4, '112%'],
  ])('font scale %s sets %s', (scale, size) => {
    const root = document.createElement('html');
    applyAppearance(root, { ...base, fontScale: scale });
    expect(root.style.fontSize).toBe(size);
  });

  it('maps layout presets to density and font scale', () => {
    expect(presetValues('streamer')).toEqual({ density: 'cozy', fontScale: 150 });
    expect(presetValues('laptop')).toEqual({ density: 'compact', fontScale: 95 });
    expect(presetValues('default')).toBeNull();
  });
});
