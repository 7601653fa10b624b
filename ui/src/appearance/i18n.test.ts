// @vitest-environment jsdom
import { afterEach, describe, expect, it } from 'vitest';
import { currentLanguage, LANGUAGES, onLanguageChange, setLanguage, translate } from './i18n';
import { en } from './locales/en';

afterEach(() => setLanguage('en'));

describe('language selection', () => {
  it('offers the ten languages with Arabic and Hebrew right to left', () => {
    expect(LANGUAGES.map((l) => l.id)).toEqual(['en', 'fr', 'es', 'de', 'pt', 'ja', 'ko', 'zh', 'ar', 'he']);
    expect(LANGUAGES.filter((l) => l.rtl).map((l) => l.id)).toEqual(['ar', 'he']);
  });

  it('switches the document language and direction, and tells listeners once', () => {
    const heard: string[] = [];
    const off = onLanguageChange((id) => heard.push(id));
    setLanguage('he');
    expect([document.documentElement.lang, document.documentElement.dir]).toEqual(['he', 'rtl']);
    setLanguage('he');
    setLanguage('en');
    expect([document.documentElement.lang, document.documentElement.dir]).toEqual(['en', 'ltr']);
    expect(heard).toEqual(['he', 'en']);
    off();
  });

  it('falls back to English, then to the key itself', () => {
    setLanguage('de');
    expect(currentLanguage()).toBe('de');
    expect(translate('common.cancel')).toBe('Abbrechen');
    expect(translate('header.command_palette_title')).toBe('Command palette (Ctrl+K)');
    expect(translate('settings.no_such_key')).toBe('settings.no_such_key');
  });

  it('fills placeholders and leaves unknown ones as written', () => {
    expect(translate('settings.font_scale_label', { pct: 120 })).toBe('Font scale (120%)');
    expect(translate('settings.font_scale_label')).toBe('Font scale ({pct}%)');
    setLanguage('ar');
    expect(translate('settings.font_scale_label', { pct: 90 })).toBe('حجم الخط (90%)');
  });

  it('translates the skip link in every language', () => {
    for (const { id } of LANGUAGES) {
      setLanguage(id);
      const text = translate('common.skip_to_content');
      expect(text === en.common.skip_to_content).toBe(id === 'en');
    }
  });

  it('translates the settings cards and the retry button in every language', () => {
    const keys = ['common.retry', ...Object.keys(en.settings_cards).map((k) => `settings_cards.${k}`)];
    for (const { id } of LANGUAGES) {
      setLanguage(id);
      const english = keys.filter((k) => translate(k) === translate(k, { lng: 'en' }));
      expect(english, id).toEqual(id === 'en' ? keys : []);
    }
  });
});
