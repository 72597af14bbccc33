// The notice that paragraphs of the chapter start with typed spaces while the indent setting is on,
// with the way to clean them and the way to keep them.
import { useI18n } from '../../i18n/LanguageProvider';
import { pickText } from '../../i18n/language';
import { manualIndentNoticeText } from '../manualIndentNotice';

export interface ManualIndentBannerProps {
  /** The paragraphs that start with typed spaces. */
  count: number;
  onClean: () => void;
  onKeep: () => void;
}

export function ManualIndentBanner({ count, onClean, onKeep }: ManualIndentBannerProps) {
  const { language } = useI18n();
  return (
    <div className="flex flex-wrap items-center gap-2 rounded-2xl border border-amber-200 bg-amber-50 px-4 py-2 text-sm text-amber-800">
      <span className="min-w-0 flex-1">{manualIndentNoticeText(count, language)}</span>
      <button type="button" className="rounded-lg bg-white px-2.5 py-1 text-xs font-medium text-amber-900 hover:bg-amber-100" onClick={onClean}>
        {pickText('整理本章', 'Clean this chapter', language)}
      </button>
      <button type="button" className="rounded-lg px-2.5 py-1 text-xs text-amber-800 hover:bg-amber-100" onClick={onKeep}>
        {pickText('保留原文', 'Keep text', language)}
      </button>
    </div>
  );
}
