// The settings kept on this device: the interface language, the colour theme and the editor font.
// Each takes effect at once and is remembered by its provider.
import { Languages, Palette, Type } from 'lucide-react';
import { useMemo } from 'react';
import { editorFonts, setEditorFont, useEditorFontId } from '../appearance/editorFonts';
import { drawnByBundledFont } from '../appearance/fontPresence';
import { useTheme } from '../appearance/ThemeProvider';
import { interfaceThemes, type InterfaceTheme } from '../appearance/themes';
import { useI18n } from '../i18n/LanguageProvider';
import { pickText, type InterfaceLanguage } from '../i18n/language';
import { ChoiceCard, SettingsHint, SettingsSection } from './SettingsSection';

const languages: { id: InterfaceLanguage; labelKey: 'settings.chinese' | 'settings.english' }[] = [
  { id: 'zh-CN', labelKey: 'settings.chinese' },
  { id: 'en', labelKey: 'settings.english' },
];

export function LanguageSection() {
  const { t, language, setLanguage } = useI18n();
  return (
    <SettingsSection icon={<Languages />} heading={t('settings.language')}>
      <div className="grid grid-cols-2 gap-2">
        {languages.map((option) => (
          <button
            key={option.id}
            type="button"
            aria-pressed={language === option.id}
            className={`rounded-xl border px-3 py-2 text-sm font-medium ${
              language === option.id ? 'border-saffel-400 bg-saffel-100 text-saffel-900' : 'border-stone-200 bg-white text-stone-600 hover:border-saffel-300'
            }`}
            onClick={() => setLanguage(option.id)}
          >
            {t(option.labelKey)}
          </button>
        ))}
      </div>
      <SettingsHint>{t('settings.languageHint')}</SettingsHint>
    </SettingsSection>
  );
}

/** The theme drawn small from its preview colours. */
function ThemeMiniature({ preview }: { preview: InterfaceTheme['preview'] }) {
  return (
    <span aria-hidden="true" className="relative block h-14 overflow-hidden rounded-xl" style={{ background: preview.background }}>
      <span className="absolute top-3 right-3 bottom-0 left-3 rounded-t-lg" style={{ background: preview.surface }}>
        <span className="absolute top-2 left-2 h-2 w-10 rounded-full" style={{ background: preview.accentSoft }} />
        <span className="absolute bottom-2 left-2 h-4 w-4 rounded" style={{ background: preview.accent }} />
        <span className="absolute bottom-[13px] left-8 h-1.5 w-12 rounded-full opacity-45" style={{ background: preview.ink }} />
      </span>
    </span>
  );
}

export function ThemeSection() {
  const { t } = useI18n();
  const { theme, setTheme } = useTheme();
  return (
    <SettingsSection icon={<Palette />} heading={t('settings.appearance')} ruled>
      <div className="grid grid-cols-2 gap-3">
        {interfaceThemes.map((option) => (
          <ChoiceCard
            key={option.id}
            chosen={theme === option.id}
            onChoose={() => setTheme(option.id)}
            preview={<ThemeMiniature preview={option.preview} />}
            badgeClassName="top-1.5 right-1.5"
            name={t(option.nameKey)}
            description={t(option.descriptionKey)}
            cardId={{ 'data-theme-card': option.id }}
          />
        ))}
      </div>
      <SettingsHint>{t('settings.appearanceHint')}</SettingsHint>
    </SettingsSection>
  );
}

export function FontSection() {
  const { t, language } = useI18n();
  const current = useEditorFontId();
  // Measured once per opening: whether the system has a family of each choice.
  const bundledOnly = useMemo(() => new Set(editorFonts.filter((font) => drawnByBundledFont(font) === true).map((font) => font.id)), []);
  return (
    <SettingsSection icon={<Type />} heading={t('settings.editorFont')} ruled>
      <div className="grid grid-cols-2 gap-3">
        {editorFonts.map((font) => (
          <ChoiceCard
            key={font.id}
            chosen={current === font.id}
            onChoose={() => setEditorFont(font.id)}
            preview={
              <span className="block truncate pr-6 text-base text-ink" style={{ fontFamily: font.fontFamily }}>
                {t('settings.editorFontPreview')}
              </span>
            }
            name={t(font.labelKey)}
            description={t(font.descriptionKey)}
            note={bundledOnly.has(font.id) ? pickText('未安装，使用内置字体', 'Not installed, using the built-in font', language) : undefined}
            cardId={{ 'data-font-card': font.id }}
          />
        ))}
      </div>
      <SettingsHint>{t('settings.editorFontHint')}</SettingsHint>
    </SettingsSection>
  );
}
