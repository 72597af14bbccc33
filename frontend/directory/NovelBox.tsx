import { Library, Plus, X } from 'lucide-react';
import { useI18n } from '../i18n/LanguageProvider';
import { pickText } from '../i18n/language';
import { BookCover, isShortStory } from '../bookshelf';
import { SelectBox } from '../ui/SelectBox';
import type { Chapter, Novel } from '../model/records';
import { OpenWorkWordTotal } from './WordCounts';

export type NovelFormMode = 'new' | 'rename';

interface NovelBoxProps {
  novels: readonly Novel[];
  current: Novel | undefined;
  currentChapter: Chapter | undefined;
  shortStoryLayout: boolean;
  bookshelfEnabled: boolean;
  previewToolsEnabled: boolean;
  creatorLabEnabled: boolean;
  busy: boolean;
  form: { mode: NovelFormMode; text: string; error: string } | null;
  onChooseNovel: (novelId: string) => void;
  onOpenBookshelf: () => void;
  onOpenForm: (mode: NovelFormMode) => void;
  onFormText: (text: string) => void;
  onSubmitForm: () => void;
  onCloseForm: () => void;
  onDeleteCurrent: () => void;
}

const smallButtonClass =
  'inline-flex items-center justify-center gap-1 rounded-lg border border-stone-200 bg-white px-2.5 py-1.5 text-xs text-stone-700 hover:bg-stone-50 disabled:cursor-not-allowed disabled:opacity-50';

export function NovelBox(props: NovelBoxProps) {
  const { language, t } = useI18n();
  const { current } = props;

  const novelList = (
    <SelectBox
      aria-label={t('sidebar.currentNovel')}
      value={current?.id ?? ''}
      disabled={props.busy}
      wrapperClassName="flex w-full"
      className="text-sm font-medium"
      onChange={(event) => props.onChooseNovel(event.target.value)}
    >
      {props.novels.map((novel) => (
        <option key={novel.id} value={novel.id}>
          {props.creatorLabEnabled && isShortStory(novel) ? `${pickText('短篇', 'Short', language)} · ${novel.name}` : novel.name}
        </option>
      ))}
    </SelectBox>
  );

  return (
    <div className="rounded-2xl border border-stone-200 bg-white p-3 shadow-soft">
      {props.bookshelfEnabled ? (
        <>
          <div className="flex items-start gap-3">
            {current && <BookCover novel={current} compact />}
            <div className="min-w-0 flex-1">
              {novelList}
              <p className="mt-1 truncate text-xs text-stone-500">
                {props.shortStoryLayout
                  ? pickText('单文档写作 · 自动保存', 'One manuscript · autosaved', language)
                  : (props.currentChapter?.title ?? pickText('还没有章节', 'No chapter yet', language))}
              </p>
              <p className="text-xs text-stone-500">
                {pickText('整本', 'Total', language)} <OpenWorkWordTotal /> {pickText('字', 'words', language)}
              </p>
            </div>
          </div>
          <div className="mt-3 flex gap-2">
            <button type="button" className={`${smallButtonClass} flex-1`} disabled={props.busy} onClick={props.onOpenBookshelf}>
              <Library className="h-3.5 w-3.5" aria-hidden="true" />
              {pickText('打开书架', 'Open library', language)}
            </button>
            <button
              type="button"
              title={t('sidebar.newNovel')}
              aria-label={t('sidebar.newNovel')}
              className={smallButtonClass}
              disabled={props.busy}
              onClick={() => props.onOpenForm('new')}
            >
              <Plus className="h-3.5 w-3.5" aria-hidden="true" />
            </button>
          </div>
        </>
      ) : (
        <>
          {novelList}
          <div className="mt-2 flex flex-wrap gap-2">
            <button type="button" className={smallButtonClass} disabled={props.busy} onClick={() => props.onOpenForm('new')}>
              {t('sidebar.newNovel')}
            </button>
            <button type="button" className={smallButtonClass} disabled={props.busy || !current} onClick={() => props.onOpenForm('rename')}>
              {t('sidebar.renameNovel')}
            </button>
            {props.previewToolsEnabled && (
              <button type="button" className={`${smallButtonClass} text-red-600`} disabled={props.busy || !current} onClick={props.onDeleteCurrent}>
                {pickText('删除当前小说', 'Delete current novel', language)}
              </button>
            )}
          </div>
        </>
      )}
      {props.form && (
        <div className="mt-3 border-t border-stone-100 pt-3">
          <div className="flex items-center gap-1.5">
            <input
              autoFocus
              value={props.form.text}
              aria-label={props.form.mode === 'new' ? t('sidebar.newNovel') : t('sidebar.renameNovel')}
              className="min-w-0 flex-1 rounded-lg border border-stone-200 bg-white px-2 py-1.5 text-sm text-ink outline-none focus:border-saffel-400"
              onChange={(event) => props.onFormText(event.target.value)}
              onKeyDown={(event) => {
                if (event.key === 'Enter' && !event.nativeEvent.isComposing) props.onSubmitForm();
                else if (event.key === 'Escape') props.onCloseForm();
              }}
            />
            <button
              type="button"
              className="rounded-lg bg-saffel-500 px-2.5 py-1.5 text-xs font-medium text-white hover:bg-saffel-600 disabled:opacity-50"
              disabled={props.busy}
              onClick={props.onSubmitForm}
            >
              {t('common.confirm')}
            </button>
            <button type="button" aria-label={t('common.cancel')} className="rounded-lg p-1.5 text-stone-500 hover:bg-stone-100" onClick={props.onCloseForm}>
              <X className="h-4 w-4" aria-hidden="true" />
            </button>
          </div>
          {props.form.error !== '' && (
            <p role="alert" className="mt-1.5 text-xs text-red-600">
              {props.form.error}
            </p>
          )}
        </div>
      )}
    </div>
  );
}
