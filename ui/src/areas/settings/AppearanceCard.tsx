import { useTranslation } from 'react-i18next';
import { LANGUAGES } from '../../appearance/i18n';
import { ui, useUi, type ColorBlindPalette, type Density, type LayoutPreset, type Theme } from '../../state/store';

export const TIME_ZONES = [
  'UTC', 'America/New_York', 'America/Chicago', 'America/Denver', 'America/Los_Angeles', 'America/Phoenix', 'America/Anchorage',
  'America/Honolulu', 'America/Halifax', 'America/Toronto', 'America/Vancouver', 'America/Mexico_City', 'America/Sao_Paulo',
  'America/Buenos_Aires', 'Europe/London', 'Europe/Dublin', 'Europe/Paris', 'Europe/Berlin', 'Europe/Madrid', 'Europe/Rome',
  'Europe/Amsterdam', 'Europe/Stockholm', 'Europe/Athens', 'Europe/Moscow', 'Africa/Cairo', 'Africa/Johannesburg', 'Africa/Lagos',
  'Asia/Dubai', 'Asia/Tehran', 'Asia/Karachi', 'Asia/Kolkata', 'Asia/Bangkok', 'Asia/Singapore', 'Asia/Shanghai', 'Asia/Hong_Kong',
  'Asia/Tokyo', 'Asia/Seoul', 'Asia/Jerusalem', 'Asia/Riyadh', 'Australia/Sydney', 'Australia/Melbourne', 'Australia/Perth',
  'Pacific/Auckland', 'Pacific/Honolulu',
];

function systemZone(): string {
  try {
    return Intl.DateTimeFormat().resolvedOptions().timeZone || 'UTC';
  } catch {
    return 'UTC';
  }
}

function Row({ label, hint, children }: { label: string; hint?: string; children: React.ReactNode }) {
  return (
    <div className="flex flex-col gap-1 py-2">
      <span className="text-sm font-medium">{label}</span>
      {children}
      {hint && <span className="text-xs text-text-dim">{hint}</span>}
    </div>
  );
}

// The appearance settings: the one screen whose texts follow the interface language.
export function AppearanceCard() {
  const { t } = useTranslation();
  const s = useUi((x) => x);
  const zone = systemZone();
  const densities: Density[] = ['cozy', 'compact', 'dense'];
  return (
    <section className="card p-5" aria-labelledby="appearance-title" data-testid="appearance-card">
      <h2 id="appearance-title" className="text-lg font-semibold">
        {t('settings.appearance')}
      </h2>
      <p className="text-sm text-text-muted">{t('settings.appearance_hint')}</p>
      <div className="mt-3 grid grid-cols-1 gap-x-8 md:grid-cols-2">
        <Row label={t('settings.theme_label')}>
          <select className="input" aria-label={t('settings.theme_label')} value={s.theme} onChange={(e) => ui().set({ theme: e.target.value as Theme })}>
            <option value="dark">{t('theme.dark')}</option>
            <option value="light">{t('theme.light')}</option>
            <option value="high-contrast">{t('theme.high_contrast')}</option>
          </select>
        </Row>
        <Row label={t('settings.color_blind_label')}>
          <select
            className="input"
            aria-label={t('settings.color_blind_label')}
            value={s.colorBlindPalette}
            onChange={(e) => ui().set({ colorBlindPalette: e.target.value as ColorBlindPalette })}
          >
            <option value="off">{t('settings.color_blind_none')}</option>
            <option value="deuter">{t('settings.color_blind_deuter')}</option>
            <option value="prot">{t('settings.color_blind_prot')}</option>
            <option value="trit">{t('settings.color_blind_trit')}</option>
          </select>
        </Row>
        <Row label={t('settings.density_label')}>
          <div className="flex gap-1">
            {densities.map((d) => (
              <button
                key={d}
                type="button"
                aria-pressed={s.density === d}
                className={`pill ${s.density === d ? 'bg-brand-green/15 text-brand-green' : 'bg-bg-elev text-text-muted'}`}
                onClick={() => ui().set({ density: d })}
              >
                {t(`settings.density_${d}`)}
              </button>
            ))}
          </div>
        </Row>
        <Row label={t('settings.font_scale_label', { pct: s.fontScale })} hint={t('settings.font_scale_hint')}>
          <input
            type="range"
            min={80}
            max={200}
            step={5}
            value={s.fontScale}
            aria-label={t('settings.font_scale_label', { pct: s.fontScale })}
            onChange={(e) => ui().setFontScale(Number(e.target.value))}
          />
        </Row>
        <Row label={t('settings.layout_preset_label')}>
          <select
            className="input"
            aria-label={t('settings.layout_preset_label')}
            value={s.layoutPreset}
            onChange={(e) => ui().set({ layoutPreset: e.target.value as LayoutPreset })}
          >
            <option value="default">{t('settings.layout_preset_default')}</option>
            <option value="streamer">{t('settings.layout_preset_streamer')}</option>
            <option value="laptop">{t('settings.layout_preset_laptop')}</option>
            <option value="big_monitor">{t('settings.layout_preset_big_monitor')}</option>
          </select>
        </Row>
        <Row label={t('settings.locale_label')}>
          <select className="input" aria-label={t('settings.locale_label')} data-testid="locale-select" value={s.locale} onChange={(e) => ui().set({ locale: e.target.value })}>
            {LANGUAGES.map((l) => (
              <option key={l.id} value={l.id}>
                {l.name}
              </option>
            ))}
          </select>
        </Row>
        <Row label={t('settings.timezone_label')} hint={t('settings.timezone_hint')}>
          <select className="input" aria-label={t('settings.timezone_label')} value={s.timezone} onChange={(e) => ui().set({ timezone: e.target.value })}>
            <option value="">System ({zone})</option>
            {TIME_ZONES.filter((z) => z !== zone).map((z) => (
              <option key={z} value={z}>
                {z}
              </option>
            ))}
          </select>
        </Row>
        <Row label={t('settings.dyslexia_font_label')} hint={t('settings.dyslexia_font_hint')}>
          <input type="checkbox" className="h-4 w-4" checked={s.dyslexiaFont} onChange={(e) => ui().set({ dyslexiaFont: e.target.checked })} />
        </Row>
        <Row label={t('settings.reduced_motion_label')} hint={t('settings.reduced_motion_hint')}>
          <input
            type="checkbox"
            className="h-4 w-4"
            checked={s.reducedMotion === 'on'}
            onChange={(e) => ui().set({ reducedMotion: e.target.checked ? 'on' : 'off' })}
          />
        </Row>
      </div>
    </section>
  );
}
