import { clampFontScale, type ColorBlindPalette, type Density, type LayoutPreset, type ReducedMotion, type Theme } from '../state/store';

export interface Appearance {
  theme: Theme;
  colorBlindPalette: ColorBlindPalette;
  density: Density;
  fontScale: number;
  reducedMotion: ReducedMotion;
  dyslexiaFont: boolean;
}

const THEME_CLASSES = ['theme-dark', 'theme-light', 'theme-high-contrast', 'theme-cb-deuter', 'theme-cb-prot', 'theme-cb-trit'];
const DENSITY_CLASSES = ['density-cozy', 'density-compact', 'density-dense'];

// High contrast wins over a colour-blind palette, which in turn replaces light or dark.
export function themeClass(theme: Theme, palette: ColorBlindPalette): string {
  if (theme === 'high-contrast') return 'theme-high-contrast';
  if (palette !== 'off') return `theme-cb-${palette}`;
  return theme === 'light' ? 'theme-light' : 'theme-dark';
}

// Puts the appearance on the document element; the static "dark" class is never touched.
export function applyAppearance(root: HTMLElement, a: Appearance): void {
  root.classList.remove(...THEME_CLASSES);
  root.classList.add(themeClass(a.theme, a.colorBlindPalette));
  root.classList.remove(...DENSITY_CLASSES);
  root.classList.add(`density-${a.density}`);
  root.style.fontSize = `${clampFontScale(a.fontScale)}%`;
  root.classList.toggle('motion-reduced', a.reducedMotion === 'on');
  root.classList.toggle('motion-full', a.reducedMotion === 'off');
  root.classList.toggle('font-dyslexic', a.dyslexiaFont);
}

// What a layout preset sets; "default" sets nothing.
export function presetValues(preset: LayoutPreset): { density: Density; fontScale: number } | null {
  switch (preset) {
    case 'streamer':
      return { density: 'cozy', fontScale: 150 };
    case 'laptop':
      return { density: 'compact', fontScale: 95 };
    case 'big_monitor':
      return { density: 'cozy', fontScale: 110 };
    default:
      return null;
  }
}
