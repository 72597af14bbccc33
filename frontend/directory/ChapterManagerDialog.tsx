import { ArrowDown, ArrowUp, Check, LoaderCircle, Pencil, Plus, Trash2 } from 'lucide-react';
import { useMemo, useState } from 'react';
import { useI18n } from '../i18n/LanguageProvider';
import { pickText } from '../i18n/language';
import { formatCount } from '../i18n/numbers';
import { alertDialog, confirmDialog } from '../ui/appDialogs';
import { actionFailureMessage } from '../ui/failureMessage';
import { DialogHeader } from '../ui/DialogHeader';
import { ModalDialog } from '../ui/ModalDialog';
import { SelectBox } from '../ui/SelectBox';
import { useLibraryStore } from '../store';
import type { Chapter } from '../model/records';
import { trimWhitespace } from '../model/text';
import { directoryBuckets, UNFILED_KEY, type DirectoryBucket } from './buckets';
import { deleteChapterConfirmationInManager } from './directoryTexts';
import { DIRECTORY_GAP_MARK, ESTIMATED_HEIGHT, WINDOW_FROM_CHAPTERS } from './directoryLayout';
import { useListWindow, wholeSections, windowedItems, windowSections, type WindowSection } from '../ui/listWindow';
import { cachedWordCount, totalWordCount } from '../store/wordCountCache';

interface ChapterManagerDialogProps {
  open: boolean;
  onClose: () => void;
}

const iconButtonClass =
  'flex h-7 w-7 items-center justify-center rounded-lg text-stone-500 hover:bg-stone-100 hover:text-ink disabled:cursor-not-allowed disabled:opacity-40';

/** pb-3, the border, mb-4 and the next section's border, in pixels. */
const MANAGER_SECTION_TAIL = 12 + 1 + 16 + 1;

/** The directory as a large dialog, for work on many chapters at once. */
export function ChapterManagerDialog({ open, onClose }: ChapterManagerDialogProps) {
  const { language, locale } = useI18n();
  const novels = useLibraryStore((state) => state.novels);
  const currentNovelId = useLibraryStore((state) => state.currentNovelId);
  const chapters = useLibraryStore((state) => state.chapters);
  const volumes = useLibraryStore((state) => state.volumes);
  const actions = useLibraryStore.getState;

  const [newVolume, setNewVolume] = useState('');
  const [renaming, setRenaming] = useState<{ id: string; text: string } | null>(null);
  // One action at a time, under the key of what it runs for.
  const [running, setRunning] = useState<string | null>(null);
  // Closed, it sorts nothing: an autosave changes the chapters while the dialog is not shown.
  const buckets = useMemo(() => (open ? directoryBuckets(chapters, volumes) : []), [open, chapters, volumes]);
  // A long novel builds only the rows near the visible part of the list, as the sidebar does.
  const windowed = chapters.length >= WINDOW_FROM_CHAPTERS;
  const listWindow = useListWindow(open && windowed);

  if (!open) return null;
  const novel = novels.find((entry) => entry.id === currentNovelId);
  const words = (count: number) => `${formatCount(count, locale)} ${pickText('字', 'words', language)}`;
  const chapterCount = (count: number) => `${count} ${pickText('章', 'chapters', language)}`;

  const runKeyed = async (key: string, action: () => Promise<void>) => {
    setRunning(key);
    try {
      await action();
    } catch (error) {
      void alertDialog(actionFailureMessage(error, language));
    } finally {
      setRunning(null);
    }
  };

  const addVolume = () => {
    const title = trimWhitespace(newVolume);
    if (title === '' || running !== null) return;
    void runKeyed('new-volume', async () => {
      await actions().addVolume(title);
      setNewVolume('');
    });
  };

  const addChapter = (volumeId: string | null) =>
    void runKeyed(`add:${volumeId ?? 'unfiled'}`, () => actions().addChapter(volumeId));

  const commitRename = (chapter: Chapter) => {
    const edit = renaming;
    setRenaming(null);
    if (!edit) return;
    const title = trimWhitespace(edit.text);
    if (title === '' || title === chapter.title) return;
    void runKeyed(chapter.id, () => actions().renameChapter(chapter.id, title));
  };

  const deleteChapter = async (chapter: Chapter) => {
    if (await confirmDialog(deleteChapterConfirmationInManager(chapter.title, language), { danger: true })) {
      await runKeyed(chapter.id, () => actions().deleteChapter(chapter.id));
    }
  };

  const busy = running !== null;

  const sections: WindowSection[] = buckets.map((bucket) => ({
    headHeight: listWindow.heightOf(`head:${bucket.key}`, ESTIMATED_HEIGHT.managerSectionHead),
    itemHeights: bucket.chapters.map((chapter) => listWindow.heightOf(chapter.id, ESTIMATED_HEIGHT.managerRow)),
    // The list's bottom padding, the border, the gap to the next section and its top border.
    tailHeight: MANAGER_SECTION_TAIL,
    pinned: new Set(bucket.chapters.flatMap((chapter, index) => (chapter.id === renaming?.id ? [index] : []))),
  }));
  const segments = windowed ? windowSections(sections, listWindow.viewport) : wholeSections(sections);

  const renderRow = (bucket: DirectoryBucket, chapter: Chapter, index: number) => {
    const editingThis = renaming?.id === chapter.id;
    return (
      <li
        key={chapter.id}
        ref={listWindow.measure(chapter.id)}
        data-manager-row={chapter.id}
        className="flex items-center gap-2 rounded-xl px-2 py-1.5 hover:bg-stone-50"
      >
        <div className="min-w-0 flex-1">
          {editingThis ? (
            <div className="flex items-center gap-1">
              <input
                autoFocus
                value={renaming.text}
                aria-label={pickText('重命名', 'Rename', language)}
                className="min-w-0 flex-1 rounded-lg border border-saffel-300 bg-white px-2 py-1 text-sm outline-none"
                onChange={(event) => setRenaming({ id: chapter.id, text: event.target.value })}
                onKeyDown={(event) => {
                  if (event.key === 'Enter' && !event.nativeEvent.isComposing) commitRename(chapter);
                  else if (event.key === 'Escape') {
                    // Ends the renaming only; the dialog stays open.
                    event.preventDefault();
                    setRenaming(null);
                  }
                }}
              />
              <button type="button" aria-label={pickText('确认', 'Confirm', language)} className={iconButtonClass} onClick={() => commitRename(chapter)}>
                <Check className="h-4 w-4" aria-hidden="true" />
              </button>
            </div>
          ) : (
            <button
              type="button"
              className="block max-w-full truncate text-left text-sm font-medium text-ink hover:text-saffel-700"
              onClick={() => {
                void actions()
                  .selectChapter(chapter.id)
                  .then(onClose, () => undefined);
              }}
            >
              {chapter.title}
            </button>
          )}
        </div>
        <span className="w-20 shrink-0 text-right text-xs text-stone-500">{words(cachedWordCount(chapter, language))}</span>
        <SelectBox
          value={bucket.key}
          disabled={busy}
          aria-label={pickText('移动到分卷', 'Move to volume', language)}
          wrapperClassName="w-32 shrink-0"
          className="text-xs"
          onChange={(event) => {
            const chosen = buckets.find((entry) => entry.key === event.target.value);
            if (!chosen || chosen.key === bucket.key) return;
            const end = chosen.chapters.filter((other) => other.id !== chapter.id).length;
            void runKeyed(chapter.id, () => actions().moveChapter(chapter.id, chosen.volume?.id ?? null, end));
          }}
        >
          {buckets.map((entry) => (
            <option key={entry.key} value={entry.key}>
              {entry.key === UNFILED_KEY ? pickText('未分卷', 'Unfiled', language) : entry.volume?.title}
            </option>
          ))}
        </SelectBox>
        {running === chapter.id ? (
          <span className="flex w-[7.75rem] justify-center">
            <LoaderCircle className="h-4 w-4 animate-spin text-saffel-600" aria-hidden="true" />
          </span>
        ) : (
          <span className="flex shrink-0 gap-0.5">
            <button
              type="button"
              title={pickText('上移', 'Move up', language)}
              aria-label={pickText('上移', 'Move up', language)}
              className={iconButtonClass}
              disabled={busy || index === 0}
              onClick={() => void runKeyed(chapter.id, () => actions().moveChapter(chapter.id, bucket.volume?.id ?? null, index - 1))}
            >
              <ArrowUp className="h-4 w-4" aria-hidden="true" />
            </button>
            <button
              type="button"
              title={pickText('下移', 'Move down', language)}
              aria-label={pickText('下移', 'Move down', language)}
              className={iconButtonClass}
              disabled={busy || index === bucket.chapters.length - 1}
              onClick={() => void runKeyed(chapter.id, () => actions().moveChapter(chapter.id, bucket.volume?.id ?? null, index + 1))}
            >
              <ArrowDown className="h-4 w-4" aria-hidden="true" />
            </button>
            <button
              type="button"
              title={pickText('重命名', 'Rename', language)}
              aria-label={pickText('重命名', 'Rename', language)}
              className={iconButtonClass}
              onClick={() => setRenaming({ id: chapter.id, text: chapter.title })}
            >
              <Pencil className="h-4 w-4" aria-hidden="true" />
            </button>
            <button
              type="button"
              title={pickText('删除章节', 'Delete chapter', language)}
              aria-label={pickText('删除章节', 'Delete chapter', language)}
              className={`${iconButtonClass} hover:bg-red-50 hover:text-red-600`}
              onClick={() => void deleteChapter(chapter)}
            >
              <Trash2 className="h-4 w-4" aria-hidden="true" />
            </button>
          </span>
        )}
      </li>
    );
  };

  return (
    <ModalDialog
      label={pickText('章节管理', 'Chapter manager', language)}
      onClose={onClose}
      backdropClassName="fixed inset-0 z-50 flex items-center justify-center bg-stone-950/40 p-4 backdrop-blur-sm"
      panelElement="section"
      panelClassName="flex max-h-[min(880px,94vh)] w-full max-w-[64rem] flex-col overflow-hidden rounded-3xl border border-stone-200 bg-white text-ink shadow-float"
    >
      <DialogHeader
        className="border-b border-stone-100 px-6 py-4"
        title={pickText('章节管理', 'Chapter manager', language)}
        subtitle={
          <span className="block truncate">
            {novel?.name} · {chapterCount(chapters.length)} · {words(totalWordCount(chapters, language))}
          </span>
        }
        close={{ label: pickText('关闭章节管理', 'Close chapter manager', language), onClose }}
      />
      <div className="flex flex-wrap items-center gap-2 border-b border-stone-100 px-6 py-3">
        <input
          value={newVolume}
          placeholder={pickText('新分卷名称，例如：第二卷', 'New volume title', language)}
          aria-label={pickText('新分卷名称，例如：第二卷', 'New volume title', language)}
          className="min-w-48 flex-1 rounded-xl border border-stone-200 bg-white px-3 py-1.5 text-sm outline-none focus:border-saffel-400"
          onChange={(event) => setNewVolume(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === 'Enter' && !event.nativeEvent.isComposing) addVolume();
          }}
        />
        <button
          type="button"
          className="inline-flex items-center gap-1 rounded-xl bg-saffel-500 px-3 py-1.5 text-sm font-medium text-white hover:bg-saffel-600 disabled:opacity-50"
          disabled={trimWhitespace(newVolume) === '' || busy}
          onClick={addVolume}
        >
          {running === 'new-volume' ? <LoaderCircle className="h-4 w-4 animate-spin" aria-hidden="true" /> : <Plus className="h-4 w-4" aria-hidden="true" />}
          {pickText('新建分卷', 'Add volume', language)}
        </button>
        <button
          type="button"
          className="inline-flex items-center gap-1 rounded-xl border border-stone-200 px-3 py-1.5 text-sm text-stone-700 hover:bg-stone-50 disabled:opacity-50"
          disabled={busy}
          onClick={() => addChapter(null)}
        >
          <Plus className="h-4 w-4" aria-hidden="true" />
          {pickText('新建未分卷章节', 'Add unfiled chapter', language)}
        </button>
      </div>
      <div ref={listWindow.scrollRef} className="min-h-0 flex-1 overflow-y-auto px-6 py-4">
        <div ref={listWindow.listRef}>
          {buckets.map((bucket, position) => (
            <section key={bucket.key} data-manager-section={bucket.key} className="mb-4 rounded-2xl border border-stone-200 px-3">
              <div ref={listWindow.measure(`head:${bucket.key}`)} className="pt-3 pb-2">
                <div className="flex items-center justify-between gap-2 px-2">
                  <div className="min-w-0">
                    <h3 className="truncate text-sm font-semibold">{bucket.volume ? bucket.volume.title : pickText('未分卷', 'Unfiled', language)}</h3>
                    <p className="text-xs text-stone-500">
                      {chapterCount(bucket.chapters.length)} · {words(totalWordCount(bucket.chapters, language))}
                    </p>
                  </div>
                  <button
                    type="button"
                    className="inline-flex shrink-0 items-center gap-1 rounded-lg px-2 py-1 text-xs text-saffel-700 hover:bg-saffel-50 disabled:opacity-50"
                    disabled={busy}
                    onClick={() => addChapter(bucket.volume?.id ?? null)}
                  >
                    {running === `add:${bucket.volume?.id ?? 'unfiled'}` ? (
                      <LoaderCircle className="h-3.5 w-3.5 animate-spin" aria-hidden="true" />
                    ) : (
                      <Plus className="h-3.5 w-3.5" aria-hidden="true" />
                    )}
                    {pickText('新增章节', 'Add chapter', language)}
                  </button>
                </div>
              </div>
              {bucket.chapters.length === 0 ? (
                <p className="px-2 pb-3 text-xs text-stone-500">{pickText('这个分卷还没有章节', 'No chapters in this volume', language)}</p>
              ) : (
                <ul className="flex flex-col pb-3">
                  {windowedItems(segments[position] ?? [], (index) => renderRow(bucket, bucket.chapters[index]!, index), DIRECTORY_GAP_MARK)}
                </ul>
              )}
            </section>
          ))}
        </div>
      </div>
    </ModalDialog>
  );
}
