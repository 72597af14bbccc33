import { Ellipsis, GripVertical } from 'lucide-react';
import { memo, useLayoutEffect, useRef, useState } from 'react';
import { useI18n } from '../i18n/LanguageProvider';
import { InlineRename } from './InlineRename';
import { pickText } from '../i18n/language';
import { formatCount } from '../i18n/numbers';
import { menuEntry, useMenuKeys } from '../ui/menuKeys';
import { menuSide, visibleRangeOf, type MenuSide } from '../ui/menuSide';
import { SelectBox } from '../ui/SelectBox';
import type { Chapter } from '../model/records';
import type { DirectoryBucket } from './buckets';
import { bucketKey, UNFILED_KEY } from './buckets';
import type { ChapterDrag } from './useChapterDrag';
import { useChapterRecord } from './directoryChapters';
import { cachedWordCount } from '../store/wordCountCache';

/**
 * What a row does when the writer uses it. The directory hands every row the same object, so a
 * row whose chapter and place did not change is not drawn again when another row changes (an
 * autosave changes one chapter of thousands).
 */
export interface ChapterRowActions {
  open(chapterId: string): void;
  toggleMenu(chapterId: string): void;
  startRename(chapter: Chapter): void;
  editText(text: string): void;
  commitRename(): void;
  cancelRename(): void;
  move(chapterId: string, volumeId: string | null, index: number): void;
  delete(chapter: Chapter): void;
}

export interface ChapterRowProps {
  chapter: Chapter;
  /** Index in its bucket and the bucket's size. */
  index: number;
  bucketSize: number;
  /** The volume of the row's bucket; null for the unfiled chapters. */
  volumeId: string | null;
  /** Where the row menu can move the chapter; read only while the menu is open. */
  buckets: readonly DirectoryBucket[];
  structureEnabled: boolean;
  current: boolean;
  menuOpen: boolean;
  /** The text being edited when this chapter is renamed in place, else null. */
  editingText: string | null;
  /** The chapter is being dragged. */
  dragged: boolean;
  dragHandle: ChapterDrag['handleProps'];
  actions: ChapterRowActions;
  /** Tells a long directory how tall the row is. */
  measureRef?: (element: HTMLElement | null) => void;
}

// A chapter moved to another volume is drawn anew in that volume's list: its menu button there
// takes the focus that its menu had, instead of the page.
let movedChapterId: string | null = null;

const menuItemClass = 'block w-full rounded-lg px-3 py-1.5 text-left text-sm hover:bg-stone-100 disabled:opacity-40 disabled:hover:bg-transparent';

function ChapterRowView(props: ChapterRowProps) {
  const { language, t, locale } = useI18n();
  const { actions } = props;
  // The directory hands on the record it was laid out with; the text may have been saved since.
  const chapter = useChapterRecord(props.chapter);
  const words = formatCount(cachedWordCount(chapter, language), locale);
  const score = chapter.review?.totalScore;
  const ownKey = bucketKey(props.volumeId);
  const rowRef = useRef<HTMLDivElement>(null);
  const toggleMenu = () => actions.toggleMenu(chapter.id);
  const menu = useMenuKeys({ open: props.menuOpen, onOpen: toggleMenu, onClose: toggleMenu });
  const [side, setSide] = useState<MenuSide>('below');

  useLayoutEffect(() => {
    if (movedChapterId !== chapter.id) return;
    movedChapterId = null;
    menu.buttonProps.ref.current?.focus();
  }, [chapter.id, menu.buttonProps.ref]);

  // The menu floats over the rows next to it; near the bottom of the pane it opens upward, so
  // its last entry is not left below what the pane shows. Chosen before the menu is painted.
  useLayoutEffect(() => {
    const row = rowRef.current;
    const menuElement = menu.menuProps.ref.current;
    if (!props.menuOpen || !row || !menuElement) return;
    setSide(menuSide(row.getBoundingClientRect(), menuElement.offsetHeight, visibleRangeOf(row)));
  }, [props.menuOpen, menu.menuProps.ref]);

  // The count and summary lines: a shade stronger on the open chapter's tinted row.
  const secondary = props.current ? 'text-stone-600' : 'text-stone-500';

  return (
    <li
      ref={props.measureRef}
      data-chapter-row={chapter.id}
      // A drop on the row goes before it (upper half) or after it (lower half).
      data-drop-row={props.structureEnabled ? props.index : undefined}
      className={`relative ${props.dragged ? 'opacity-50' : ''}`}
    >
      <div
        ref={rowRef}
        className={`group flex items-start gap-1 rounded-xl px-1.5 py-1.5 ${
          props.current ? 'bg-saffel-100 text-saffel-900' : 'hover:bg-stone-100'
        }`}
      >
        {props.structureEnabled && (
          <span
            role="button"
            tabIndex={-1}
            aria-label={pickText(`拖动“${chapter.title}”`, `Drag “${chapter.title}”`, language)}
            className="mt-0.5 flex h-6 w-4 shrink-0 cursor-grab items-center justify-center text-stone-500 active:cursor-grabbing"
            style={{ touchAction: 'none' }}
            {...props.dragHandle(chapter.id)}
          >
            <GripVertical className="h-4 w-4" aria-hidden="true" />
          </span>
        )}
        {props.editingText !== null ? (
          <InlineRename
            text={props.editingText}
            onText={actions.editText}
            onCommit={actions.commitRename}
            onCancel={actions.cancelRename}
            withCancelButton
          />
        ) : (
          <button type="button" className="min-w-0 flex-1 text-left" aria-current={props.current ? 'true' : undefined} onClick={() => actions.open(chapter.id)}>
            <span className="flex items-start gap-1.5">
              <span className="line-clamp-2 text-sm font-medium">{chapter.title}</span>
              {typeof score === 'number' && (
                <span className="mt-0.5 shrink-0 rounded-full bg-saffel-200 px-1.5 text-[10px] leading-4 font-semibold text-saffel-900">{score}</span>
              )}
            </span>
            <span className={`mt-0.5 block text-xs ${secondary}`}>{pickText(`${words} 字`, `${words} words`, language)}</span>
            {chapter.summary !== '' && <span className={`mt-0.5 block truncate text-xs ${secondary}`}>{chapter.summary}</span>}
          </button>
        )}
        <div data-directory-menu="" className="shrink-0">
          <button
            type="button"
            aria-label={t('sidebar.moreActions', { title: chapter.title })}
            {...menu.buttonProps}
            className={`flex h-6 w-6 items-center justify-center rounded-md text-stone-500 hover:bg-stone-200 ${
              props.menuOpen ? 'bg-stone-200' : ''
            }`}
            onClick={toggleMenu}
          >
            <Ellipsis className="h-4 w-4" aria-hidden="true" />
          </button>
        </div>
      </div>
      {props.menuOpen && (
        <div
          {...menu.menuProps}
          data-directory-menu=""
          data-menu-side={side}
          className={`absolute inset-x-1 z-20 rounded-xl border border-stone-200 bg-white p-1 text-ink shadow-soft ${side === 'below' ? 'top-full' : 'bottom-full'}`}
        >
          <button type="button" {...menuEntry} className={menuItemClass} onClick={() => actions.startRename(chapter)}>
            {t('sidebar.rename')}
          </button>
          {props.structureEnabled && (
            <>
              <button
                type="button"
                {...menuEntry}
                className={menuItemClass}
                disabled={props.index === 0}
                onClick={() => actions.move(chapter.id, props.volumeId, Math.max(0, props.index - 1))}
              >
                {pickText('上移', 'Up', language)}
              </button>
              <button
                type="button"
                {...menuEntry}
                className={menuItemClass}
                disabled={props.index >= props.bucketSize - 1}
                onClick={() => actions.move(chapter.id, props.volumeId, Math.min(props.bucketSize - 1, props.index + 1))}
              >
                {pickText('下移', 'Down', language)}
              </button>
              <label className="block px-3 py-1.5 text-xs text-stone-500">
                {pickText('移动到分卷', 'Move to volume', language)}
                <SelectBox
                  value={ownKey}
                  tabIndex={-1}
                  wrapperClassName="mt-1 flex w-full"
                  className="text-sm"
                  onChange={(event) => {
                    const chosen = props.buckets.find((bucket) => bucket.key === event.target.value);
                    if (!chosen || chosen.key === ownKey) return;
                    const others = chosen.chapters.filter((other) => other.id !== chapter.id).length;
                    movedChapterId = chapter.id;
                    actions.move(chapter.id, chosen.volume?.id ?? null, others);
                  }}
                >
                  {props.buckets.map((bucket) => (
                    <option key={bucket.key} value={bucketKey(bucket.volume?.id ?? null)}>
                      {bucket.key === UNFILED_KEY ? pickText('未分卷', 'Unfiled', language) : bucket.volume?.title}
                    </option>
                  ))}
                </SelectBox>
              </label>
            </>
          )}
          <button type="button" {...menuEntry} className={`${menuItemClass} text-red-600`} onClick={() => actions.delete(chapter)}>
            {t('sidebar.delete')}
          </button>
        </div>
      )}
    </li>
  );
}

/** Rows compare their props one by one; the bucket list counts only while the menu shows it. */
function sameRow(previous: ChapterRowProps, next: ChapterRowProps): boolean {
  for (const key of Object.keys(next) as (keyof ChapterRowProps)[]) {
    if (key === 'buckets' && !previous.menuOpen && !next.menuOpen) continue;
    if (previous[key] !== next[key]) return false;
  }
  return Object.keys(previous).length === Object.keys(next).length;
}

export const ChapterRow = memo(ChapterRowView, sameRow);
