// The paragraph display of the current novel: a first-line indent switch in the Chinese interface,
// a choice of two paragraph styles in the English one. Both are the same per-novel flag.
import { Pilcrow } from 'lucide-react';
import { useEffect, useState } from 'react';
import { indentFromParagraphStyle, paragraphStyleFromIndent, type ParagraphStyle } from '../appearance/paragraphStyle';
import { useI18n } from '../i18n/LanguageProvider';
import { useLibraryStore } from '../store';
import { actionFailureMessage } from '../ui/failureMessage';
import { ChoiceCard, MessageLine, SettingsSection } from './SettingsSection';

const styles: { id: ParagraphStyle; labelKey: 'settings.paragraphStyleWeb' | 'settings.paragraphStyleManuscript'; descriptionKey: 'settings.paragraphStyleWebDescription' | 'settings.paragraphStyleManuscriptDescription' }[] = [
  { id: 'web', labelKey: 'settings.paragraphStyleWeb', descriptionKey: 'settings.paragraphStyleWebDescription' },
  { id: 'manuscript', labelKey: 'settings.paragraphStyleManuscript', descriptionKey: 'settings.paragraphStyleManuscriptDescription' },
];

export function ParagraphSection({ resetKey }: { resetKey: number }) {
  const { t, language } = useI18n();
  const currentNovelId = useLibraryStore((state) => state.currentNovelId);
  const novelName = useLibraryStore((state) => state.novels.find((novel) => novel.id === state.currentNovelId)?.name ?? '');
  const indent = useLibraryStore((state) => (state.currentNovelId ? state.paragraphIndentByNovel[state.currentNovelId] === true : false));
  const updateParagraphIndent = useLibraryStore((state) => state.updateParagraphIndent);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => setError(null), [resetKey]);

  const disabled = currentNovelId === null;
  const save = async (enabled: boolean) => {
    if (currentNovelId === null) return;
    setError(null);
    try {
      await updateParagraphIndent(currentNovelId, enabled);
    } catch (failure) {
      setError(actionFailureMessage(failure, language, t('settings.firstLineIndentError')));
    }
  };
  const novelLine = <p className="text-xs text-stone-500">{t('settings.firstLineIndentNovel', { novel: novelName.trim() === '' ? '—' : novelName })}</p>;

  if (language === 'en') {
    const chosen = paragraphStyleFromIndent(indent);
    return (
      <SettingsSection icon={<Pilcrow />} heading={t('settings.paragraphFormatting')} ruled>
        <div className="flex flex-col gap-1">
          <span className="text-sm font-medium text-ink">{t('settings.paragraphStyle')}</span>
          <span className="text-xs leading-relaxed text-stone-500">{t('settings.paragraphStyleDescription')}</span>
        </div>
        <div className="grid grid-cols-2 gap-3">
          {styles.map((style) => (
            <ChoiceCard
              key={style.id}
              chosen={chosen === style.id}
              disabled={disabled}
              onChoose={() => void save(indentFromParagraphStyle(style.id))}
              name={t(style.labelKey)}
              description={t(style.descriptionKey)}
            />
          ))}
        </div>
        {novelLine}
        <MessageLine text={error} error />
      </SettingsSection>
    );
  }

  return (
    <SettingsSection icon={<Pilcrow />} heading={t('settings.paragraphFormatting')} ruled>
      <div className="flex items-start gap-3 rounded-2xl border border-stone-200 bg-white p-3">
        <div className="flex min-w-0 flex-1 flex-col gap-1">
          <span className="text-sm font-medium text-ink">{t('settings.firstLineIndent')}</span>
          <span className="text-xs leading-relaxed text-stone-500">{t('settings.firstLineIndentDescription')}</span>
          {novelLine}
        </div>
        <button
          type="button"
          role="switch"
          aria-checked={indent}
          aria-label={t('settings.firstLineIndent')}
          disabled={disabled}
          className={`relative mt-0.5 inline-flex h-6 w-11 shrink-0 items-center rounded-full transition-colors disabled:cursor-not-allowed disabled:opacity-50 ${
            indent ? 'bg-saffel-500' : 'bg-stone-300'
          }`}
          onClick={() => void save(!indent)}
        >
          <span aria-hidden="true" className={`inline-block h-5 w-5 rounded-full bg-white shadow transition-transform ${indent ? 'translate-x-5' : 'translate-x-0.5'}`} />
        </button>
      </div>
      <MessageLine text={error} error />
    </SettingsSection>
  );
}
