import i18next, { type i18n as I18n } from 'i18next';
import { initReactI18next } from 'react-i18next';
import { ar } from './locales/ar';
import { de } from './locales/de';
import { en } from './locales/en';
import { es } from './locales/es';
import { fr } from './locales/fr';
import { he } from './locales/he';
import { ja } from './locales/ja';
import { ko } from './locales/ko';
import { pt } from './locales/pt';
import { zh } from './locales/zh';

export interface Language {
  id: string;
  name: string;
  rtl: boolean;
}

export const LANGUAGES: Language[] = [
  { id: 'en', name: 'English', rtl: false },
  { id: 'fr', name: 'Français', rtl: false },
  { id: 'es', name: 'Español', rtl: false },
  { id: 'de', name: 'Deutsch', rtl: false },
  { id: 'pt', name: 'Português', rtl: false },
  { id: 'ja', name: '日本語', rtl: false },
  { id: 'ko', name: '한국어', rtl: false },
  { id: 'zh', name: '中文', rtl: false },
  { id: 'ar', name: 'العربية', rtl: true },
  { id: 'he', name: 'עברית', rtl: true },
];

const CATALOGUE = { en, fr, es, de, pt, ja, ko, zh, ar, he };

export function isRtl(id: string): boolean {
  return id === 'ar' || id === 'he';
}

// Lookup walks the current table, then English, then answers the key itself. Placeholders are
// "{name}"; one without a parameter stays as written.
export function createI18n(): I18n {
  const instance = i18next.createInstance();
  instance.use(initReactI18next).init({
    resources: Object.fromEntries(Object.entries(CATALOGUE).map(([id, table]) => [id, { translation: table }])),
    lng: 'en',
    fallbackLng: 'en',
    initAsync: false,
    keySeparator: '.',
    nsSeparator: false,
    returnNull: false,
    returnObjects: false,
    interpolation: {
      prefix: '{',
      suffix: '}',
      escapeValue: false,
      skipOnVariables: true,
    },
    missingInterpolationHandler: (_text: string, match: RegExpExecArray) => match[0],
  });
  return instance;
}

export const i18n = createI18n();

let current = 'en';
const listeners = new Set<(id: string) => void>();

export function translate(key: string, params?: Record<string, unknown>): string {
  const text = i18n.t(key, params ?? {});
  return typeof text === 'string' ? text : key;
}

export function currentLanguage(): string {
  return current;
}

// Switches the language, the document's lang and writing direction, and tells the listeners.
export function setLanguage(id: string): void {
  if (id === current) return;
  current = id;
  void i18n.changeLanguage(id);
  if (typeof document !== 'undefined') {
    document.documentElement.lang = id;
    document.documentElement.dir = isRtl(id) ? 'rtl' : 'ltr';
  }
  for (const l of listeners) l(id);
}

export function onLanguageChange(listener: (id: string) => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}
