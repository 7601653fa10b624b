import { useEffect, useRef } from 'react';
import { ui, useUi } from '../state/store';
import { applyAppearance, presetValues } from './apply';
import { setLanguage } from './i18n';

// Headless: turns the appearance fields of the store into classes on <html>.
export function AppearanceLayer() {
  const theme = useUi((s) => s.theme);
  const colorBlindPalette = useUi((s) => s.colorBlindPalette);
  const density = useUi((s) => s.density);
  const fontScale = useUi((s) => s.fontScale);
  const reducedMotion = useUi((s) => s.reducedMotion);
  const dyslexiaFont = useUi((s) => s.dyslexiaFont);
  const layoutPreset = useUi((s) => s.layoutPreset);
  const locale = useUi((s) => s.locale);

  useEffect(() => {
    applyAppearance(document.documentElement, { theme, colorBlindPalette, density, fontScale, reducedMotion, dyslexiaFont });
  }, [theme, colorBlindPalette, density, fontScale, reducedMotion, dyslexiaFont]);

  // A preset applies when it changes; density or font changes made afterwards stay.
  const lastPreset = useRef(layoutPreset);
  useEffect(() => {
    if (lastPreset.current === layoutPreset) return;
    lastPreset.current = layoutPreset;
    const values = presetValues(layoutPreset);
    if (values) ui().set({ density: values.density, fontScale: values.fontScale });
  }, [layoutPreset]);

  useEffect(() => setLanguage(locale), [locale]);

  useEffect(() => {
    const root = document.documentElement;
    const scheme = window.matchMedia('(prefers-color-scheme: dark)');
    const motion = window.matchMedia('(prefers-reduced-motion: reduce)');
    const update = () => {
      root.dataset.osTheme = scheme.matches ? 'dark' : 'light';
      root.dataset.osReducedMotion = motion.matches ? 'on' : 'off';
    };
    update();
    scheme.addEventListener('change', update);
    motion.addEventListener('change', update);
    return () => {
      scheme.removeEventListener('change', update);
      motion.removeEventListener('change', update);
    };
  }, []);

  return null;
}
