import { Merge } from 'lucide-react';
import { memo, useMemo } from 'react';
import type { InterfaceLanguage } from '../i18n/language';
import { pickText } from '../i18n/language';
import { fieldClass } from '../ui/SmallDialog';
import type { ImportPreviewChapter, ImportPreviewVolume } from './manuscript';
import { chapterExcerpt } from './previewText';

export interface ChapterRowActions {
  setIncluded(chapterId: string, included: boolean): void;
  rename(chapterId: string, title: string): void;
  move(chapterId: string, volumeId: string | null): void;
  mergeWithPrevious(chapterId: string): void;
}

interface PreviewChapterRowProps {
  chapter: ImportPreviewChapter;
  /** The first chapter of the list offers no merge. */
  first: boolean;
  volumes: readonly ImportPreviewVolume[];
  disabled: boolean;
  language: InterfaceLanguage;
  actions: ChapterRowActions;
}

const NO_VOLUME = '';

/** One chapter of the preview. Only rows whose chapter changed are drawn again, so long books stay quick. */
export const PreviewChapterRow = memo(function PreviewChapterRow({ chapter, first, volumes, disabled, language, actions }: PreviewChapterRowProps) {
  const excerpt = useMemo(() => chapterExcerpt(chapter.content), [chapter.content]);
  const editable = chapter.included && !disabled;
  return (
    <li
      data-import-chapter={chapter.id}
      className={`rounded-2xl border border-stone-200 bg-white p-3 ${chapter.included ? '' : 'opacity-50'}`}
      // Rows far outside the view are neither laid out nor drawn.
      style={{ contentVisibility: 'auto', containIntrinsicSize: 'auto 112px' }}
    >
      <div className="flex items-center gap-3">
        <input
          type="checkbox"
          className="h-4 w-4 shrink-0 accent-saffel-500"
          checked={chapter.included}
          disabled={disabled}
          aria-label={pickText(`保留“${chapter.title}”`, `Keep “${chapter.title}”`, language)}
          onChange={(event) => actions.setIncluded(chapter.id, event.target.checked)}
        />
        <input
          type="text"
          className={`${fieldClass} min-w-0 flex-1 py-1.5`}
          value={chapter.title}
          disabled={!editable}
          aria-label={pickText('章节名', 'Chapter title', language)}
          onChange={(event) => actions.rename(chapter.id, event.target.value)}
        />
        <span className="shrink-0 text-xs text-stone-500">{pickText(`${chapter.characterCount.toLocaleString()} 字`, `${chapter.characterCount.toLocaleString()} chars`, language)}</span>
      </div>
      <p className="mt-2 line-clamp-2 pl-7 text-sm text-stone-500">{excerpt === '' ? pickText('空章节', 'Empty chapter', language) : excerpt}</p>
      {chapter.included && (
        <div className="mt-2 flex flex-wrap items-center gap-2 pl-7">
          <select
            className="rounded-lg border border-stone-200 bg-white px-2 py-1 text-xs text-stone-700 outline-none focus:border-saffel-400"
            value={chapter.volumeId ?? NO_VOLUME}
            disabled={disabled}
            aria-label={pickText('所属分卷', 'Volume', language)}
            onChange={(event) => actions.move(chapter.id, event.target.value === NO_VOLUME ? null : event.target.value)}
          >
            <option value={NO_VOLUME}>{pickText('不属于分卷', 'No volume', language)}</option>
            {volumes.map((volume) => (
              <option key={volume.id} value={volume.id}>
                {volume.title}
              </option>
            ))}
          </select>
          {!first && (
            <button
              type="button"
              className="inline-flex items-center gap-1 rounded-lg px-2 py-1 text-xs text-stone-600 hover:bg-stone-100 disabled:opacity-50"
              disabled={disabled}
              onClick={() => actions.mergeWithPrevious(chapter.id)}
            >
              <Merge className="h-3.5 w-3.5" aria-hidden="true" />
              {pickText('合并到上一章', 'Merge with previous', language)}
            </button>
          )}
        </div>
      )}
    </li>
  );
});
