import { FilePlus2, FolderPlus, ListTree, RefreshCw, Users, X, LayoutList } from 'lucide-react';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useI18n } from '../i18n/LanguageProvider';
import { pickText } from '../i18n/language';
import { BookshelfDialog, isShortStory } from '../bookshelf';
import { alertDialog, confirmDialog } from '../ui/appDialogs';
import { actionFailureMessage } from '../ui/failureMessage';
import { useLibraryStore } from '../store';
import { trimWhitespace } from '../model/text';
import { bucketKey, directoryBuckets, type DirectoryBucket } from './buckets';
import { ChapterManagerDialog } from './ChapterManagerDialog';
import { ChapterRow, type ChapterRowActions } from './ChapterRow';
import { deleteVolumeConfirmation } from './directoryTexts';
import { DirectorySection } from './DirectorySection';
import { bucketSections, DIRECTORY_GAP_MARK, flatSection, sectionHeadKey, WINDOW_FROM_CHAPTERS, type DirectoryLayout } from './directoryLayout';
import { useListWindow, wholeSections, windowedItems, windowSections } from '../ui/listWindow';
import { moveIndexForDrop, type DropTarget } from './dropIndex';
import { NovelBox, type NovelFormMode } from './NovelBox';
import { useChapterDrag } from './useChapterDrag';
import { useEdgeScroll } from './useEdgeScroll';
import { useDirectoryChapters } from './directoryChapters';
import { ChapterWordCount } from './WordCounts';
import { DeleteWorkDialog, useWorkActions } from '../works';

export interface DirectorySidebarProps {
  structureEnabled?: boolean;
  previewToolsEnabled?: boolean;
  bookshelfEnabled?: boolean;
  creatorLabEnabled?: boolean;
  inspirationCardsEnabled?: boolean;
}

type OpenMenu = { kind: 'chapter' | 'volume'; id: string } | null;
type Editing = { kind: 'chapter' | 'volume'; id: string; text: string } | null;
type WorkspaceTab = 'outline' | 'characters' | 'plotCards';

function openStoryWorkspace(tab: WorkspaceTab): void {
  window.dispatchEvent(new CustomEvent('tamsel-open-story-workspace', { detail: { tab } }));
}

/** The left pane: the open work, its volumes and chapters, and the ways to change them. */
export function DirectorySidebar({
  structureEnabled = true,
  previewToolsEnabled = true,
  bookshelfEnabled = true,
  creatorLabEnabled = false,
  inspirationCardsEnabled = true,
}: DirectorySidebarProps) {
  const { language, t, locale } = useI18n();

  const novels = useLibraryStore((state) => state.novels);
  const currentNovelId = useLibraryStore((state) => state.currentNovelId);
  const chapters = useDirectoryChapters();
  const volumes = useLibraryStore((state) => state.volumes);
  const currentChapterId = useLibraryStore((state) => state.currentChapterId);
  const structureSaveStatus = useLibraryStore((state) => state.structureSaveStatus);
  const structureError = useLibraryStore((state) => state.structureError);
  const actions = useLibraryStore.getState;

  const [openMenu, setOpenMenu] = useState<OpenMenu>(null);
  const [editing, setEditing] = useState<Editing>(null);
  const works = useWorkActions({
    texts: {
      enterName: t('sidebar.enterNovelName'),
      saveFailed: t('sidebar.novelSaveError'),
      deleteFailed: pickText('小说删除失败，请稍后重试。', 'The novel could not be deleted.', language),
    },
  });
  const { naming, deletion } = works;
  // One busy flag for every novel operation: the list and its buttons wait for it.
  const novelBusy = works.anyBusy;
  const [newVolumeText, setNewVolumeText] = useState<string | null>(null);
  const [collapsed, setCollapsed] = useState<ReadonlySet<string>>(new Set());
  const [bookshelfOpen, setBookshelfOpen] = useState(false);
  const [managerOpen, setManagerOpen] = useState(false);

  const current = novels.find((novel) => novel.id === currentNovelId);
  const currentChapter = chapters.find((chapter) => chapter.id === currentChapterId);
  const shortStoryLayout = creatorLabEnabled && current !== undefined && isShortStory(current);
  const buckets = useMemo(() => directoryBuckets(chapters, volumes), [chapters, volumes]);

  // Another work: every section expanded again, no menu left open.
  useEffect(() => {
    setCollapsed(new Set());
    setOpenMenu(null);
  }, [currentNovelId]);

  useEffect(() => {
    if (openMenu === null) return;
    const closeOutside = (event: PointerEvent) => {
      if (!(event.target instanceof Element) || !event.target.closest('[data-directory-menu]')) setOpenMenu(null);
    };
    const closeOnEscape = (event: KeyboardEvent) => {
      // A dialog above the directory takes its own Escape.
      if (event.key === 'Escape' && !event.defaultPrevented) setOpenMenu(null);
    };
    document.addEventListener('pointerdown', closeOutside);
    window.addEventListener('keydown', closeOnEscape);
    return () => {
      document.removeEventListener('pointerdown', closeOutside);
      window.removeEventListener('keydown', closeOnEscape);
    };
  }, [openMenu]);

  /** Every directory action: the menu closes, and a failure is shown to the writer. */
  const run = useCallback(
    async (action: () => Promise<void>) => {
      setOpenMenu(null);
      try {
        await action();
      } catch (error) {
        void alertDialog(actionFailureMessage(error, language));
      }
    },
    [language],
  );

  /** A menu entry that asks first: the menu closes before the question shows. */
  const runAfterConfirming = async (question: string, action: () => Promise<void>) => {
    setOpenMenu(null);
    if (await confirmDialog(question, { danger: true })) await run(action);
  };

  const drag = useChapterDrag((chapterId: string, target: DropTarget) => {
    const index = moveIndexForDrop(directoryBuckets(actions().chapters, actions().volumes), chapterId, target);
    void run(() => actions().moveChapter(chapterId, target.volumeId, index));
  });

  // A long directory builds only the rows near what is on screen (and the rows in use wherever they are).
  const windowed = !shortStoryLayout && chapters.length >= WINDOW_FROM_CHAPTERS;
  const directoryWindow = useListWindow(windowed);
  const scroller = useRef<HTMLElement | null>(null);
  const { scrollRef } = directoryWindow;
  const setScroller = useCallback(
    (element: HTMLElement | null) => {
      scroller.current = element;
      scrollRef(element);
    },
    [scrollRef],
  );
  useEdgeScroll(scroller, drag.draggedId !== null, drag.followTouch);
  const layout: DirectoryLayout = {
    heightOf: directoryWindow.heightOf,
    rowsInUse: new Set([
      currentChapterId,
      drag.draggedId,
      openMenu?.kind === 'chapter' ? openMenu.id : null,
      editing?.kind === 'chapter' ? editing.id : null,
    ]),
  };
  const sections = structureEnabled ? bucketSections(buckets, collapsed, layout) : [flatSection(chapters, layout)];
  const segments = windowed ? windowSections(sections, directoryWindow.viewport, directoryWindow.overscan) : wholeSections(sections);

  const toggleMenu = (kind: 'chapter' | 'volume', id: string) =>
    setOpenMenu((open) => (open?.kind === kind && open.id === id ? null : { kind, id }));

  const chooseNovel = (novelId: string) => works.run(novelId, () => actions().selectNovel(novelId), t('sidebar.openNovelError'));

  const openNovelForm = (mode: NovelFormMode) => {
    if (mode === 'new') naming.open({ kind: 'new', projectType: 'novel' }, t('sidebar.unnamedNovel'));
    else if (current) naming.open({ kind: 'rename', novel: current }, current.name);
  };

  const commitRename = () => {
    const edit = editing;
    setEditing(null);
    if (!edit || trimWhitespace(edit.text) === '') return;
    void run(() => (edit.kind === 'chapter' ? actions().renameChapter(edit.id, edit.text) : actions().renameVolume(edit.id, edit.text)));
  };

  const addVolume = () => {
    const title = trimWhitespace(newVolumeText ?? '');
    if (title === '') return;
    setNewVolumeText(null);
    void run(() => actions().addVolume(title));
  };

  const toggleCollapsed = (key: string) =>
    setCollapsed((previous) => {
      const next = new Set(previous);
      if (next.has(key)) next.delete(key);
      else next.add(key);
      return next;
    });

  // The rows get one object for all they do, whose entries call what this render made of them.
  const rowHandlers: ChapterRowActions = {
    open: (chapterId) => void actions().selectChapter(chapterId).catch(() => undefined),
    toggleMenu: (chapterId) => toggleMenu('chapter', chapterId),
    startRename: (chapter) => {
      setOpenMenu(null);
      setEditing({ kind: 'chapter', id: chapter.id, text: chapter.title });
    },
    editText: (text) => setEditing((edit) => (edit ? { ...edit, text } : edit)),
    commitRename,
    cancelRename: () => setEditing(null),
    move: (chapterId, volumeId, targetIndex) => void run(() => actions().moveChapter(chapterId, volumeId, targetIndex)),
    delete: (chapter) =>
      void runAfterConfirming(t('sidebar.deleteConfirm', { title: chapter.title }), () => actions().deleteChapter(chapter.id)),
  };
  const latestRowHandlers = useRef(rowHandlers);
  latestRowHandlers.current = rowHandlers;
  const rowActions = useMemo<ChapterRowActions>(
    () => ({
      open: (chapterId) => latestRowHandlers.current.open(chapterId),
      toggleMenu: (chapterId) => latestRowHandlers.current.toggleMenu(chapterId),
      startRename: (chapter) => latestRowHandlers.current.startRename(chapter),
      editText: (text) => latestRowHandlers.current.editText(text),
      commitRename: () => latestRowHandlers.current.commitRename(),
      cancelRename: () => latestRowHandlers.current.cancelRename(),
      move: (chapterId, volumeId, targetIndex) => latestRowHandlers.current.move(chapterId, volumeId, targetIndex),
      delete: (chapter) => latestRowHandlers.current.delete(chapter),
    }),
    [],
  );

  const renderRow = (bucket: DirectoryBucket, index: number, flat: boolean) => {
    const chapter = bucket.chapters[index];
    if (!chapter) return null;
    return (
      <ChapterRow
        key={chapter.id}
        chapter={chapter}
        index={index}
        bucketSize={bucket.chapters.length}
        volumeId={bucket.volume?.id ?? null}
        buckets={buckets}
        structureEnabled={structureEnabled && !flat}
        current={chapter.id === currentChapterId}
        menuOpen={openMenu?.kind === 'chapter' && openMenu.id === chapter.id}
        editingText={editing?.kind === 'chapter' && editing.id === chapter.id ? editing.text : null}
        dragged={drag.draggedId === chapter.id}
        dragHandle={drag.handleProps}
        actions={rowActions}
        measureRef={directoryWindow.measure(chapter.id)}
      />
    );
  };

  const headerCount = creatorLabEnabled
    ? `${novels.length} ${pickText('个作品', 'works', language)}`
    : `${novels.length} ${t('common.novels')}`;
  const firstChapter = chapters[0];

  return (
    <aside ref={setScroller} data-directory-sidebar="" className="flex h-full min-h-0 flex-col gap-3 overflow-y-auto rounded-3xl border border-stone-200 bg-white/70 p-3 text-ink">
      <div className="flex items-baseline justify-between px-1">
        <h2 className="text-sm font-semibold">{shortStoryLayout ? pickText('短篇书架', 'Short fiction', language) : t('sidebar.bookshelf')}</h2>
        <span className="text-xs text-stone-500">{headerCount}</span>
      </div>

      <NovelBox
        novels={novels}
        current={current}
        currentChapter={currentChapter}
        shortStoryLayout={shortStoryLayout}
        bookshelfEnabled={bookshelfEnabled}
        previewToolsEnabled={previewToolsEnabled}
        creatorLabEnabled={creatorLabEnabled}
        busy={novelBusy}
        form={naming.form && { mode: naming.form.request.kind, text: naming.form.text, error: naming.form.error }}
        onChooseNovel={(novelId) => void chooseNovel(novelId)}
        onOpenBookshelf={() => setBookshelfOpen(true)}
        onOpenForm={openNovelForm}
        onFormText={naming.setText}
        onSubmitForm={() => void naming.confirm()}
        onCloseForm={naming.close}
        onDeleteCurrent={() => current && deletion.open(current)}
      />

      {structureEnabled && (
        <div className="rounded-2xl border border-stone-200 bg-white p-3">
          <p className="text-xs font-semibold text-stone-500">{pickText('创作资料', 'Story workspace', language)}</p>
          <div className="mt-2 grid grid-cols-3 gap-1.5">
            {(
              [
                ['outline', pickText('故事大纲', 'Outline', language), ListTree],
                ['characters', pickText('人物设定', 'Cast', language), Users],
                ['plotCards', pickText('剧情卡片', 'Cards', language), LayoutList],
              ] as const
            ).map(([tab, label, Icon]) => (
              <button
                key={tab}
                type="button"
                className="flex flex-col items-center gap-1 rounded-xl px-1 py-2 text-xs text-stone-600 hover:bg-saffel-50 hover:text-saffel-800"
                onClick={() => openStoryWorkspace(tab)}
              >
                <Icon className="h-4 w-4" aria-hidden="true" />
                {label}
              </button>
            ))}
          </div>
        </div>
      )}

      {shortStoryLayout ? (
        <div className="rounded-2xl border border-stone-200 bg-white p-3">
          <p className="text-sm font-semibold">{pickText('短篇正文', 'Short-story manuscript', language)}</p>
          <p className="mt-1 text-xs text-stone-500">{pickText('一个作品对应一个文档，不建立章节和分卷。', 'One work uses one manuscript, without chapters or volumes.', language)}</p>
          <p className="mt-1 text-xs text-stone-500">
            {firstChapter ? <ChapterWordCount chapter={firstChapter} /> : (0).toLocaleString(locale)} {pickText('字', 'words', language)}
          </p>
          <div className="mt-3 rounded-xl bg-saffel-50 p-3">
            <p className="truncate text-sm font-medium">{current?.name}</p>
            <p className="mt-1 text-xs text-stone-500">{pickText('中间写作区就是完整正文，停止输入后自动保存。', 'The editor is the full manuscript and autosaves after typing.', language)}</p>
            <button
              type="button"
              className="mt-2 w-full rounded-lg bg-saffel-500 px-2 py-1.5 text-xs font-medium text-white hover:bg-saffel-600"
              onClick={() => firstChapter && void actions().selectChapter(firstChapter.id).catch(() => undefined)}
            >
              {pickText('正在编辑正文', 'Editing manuscript', language)}
            </button>
          </div>
          {bookshelfEnabled && (
            <button
              type="button"
              className="mt-2 w-full rounded-lg border border-stone-200 px-2 py-1.5 text-xs text-stone-700 hover:bg-stone-50"
              onClick={() => setBookshelfOpen(true)}
            >
              {pickText('新建或切换短篇', 'New or switch short story', language)}
            </button>
          )}
        </div>
      ) : (
        <div className="flex shrink-0 flex-col rounded-2xl border border-stone-200 bg-white p-2">
          <div className="flex flex-wrap items-center justify-between gap-x-2 px-1 py-1">
            <h3 className="whitespace-nowrap text-sm font-semibold">{structureEnabled ? pickText('小说目录', 'Novel directory', language) : t('sidebar.chapters')}</h3>
            <button type="button" className="shrink-0 whitespace-nowrap rounded-lg px-2 py-1 text-xs text-stone-500 hover:bg-stone-100" onClick={() => setManagerOpen(true)}>
              {pickText('管理', 'Manage', language)} · {chapters.length} {t('common.chapter')}
            </button>
          </div>
          <div className="flex flex-wrap gap-1.5 px-1 py-1">
            <button
              type="button"
              className="inline-flex flex-1 items-center justify-center gap-1 whitespace-nowrap rounded-lg bg-saffel-500 px-1.5 py-1.5 text-xs font-medium text-white hover:bg-saffel-600"
              onClick={() => void run(() => actions().addChapter(null))}
            >
              <FilePlus2 className="h-3.5 w-3.5" aria-hidden="true" />
              {t('sidebar.newChapter')}
            </button>
            {structureEnabled && (
              <button
                type="button"
                className="inline-flex flex-1 items-center justify-center gap-1 whitespace-nowrap rounded-lg border border-stone-200 px-1.5 py-1.5 text-xs text-stone-700 hover:bg-stone-50"
                onClick={() => setNewVolumeText((text) => text ?? '')}
              >
                <FolderPlus className="h-3.5 w-3.5" aria-hidden="true" />
                {pickText('新建分卷', 'New volume', language)}
              </button>
            )}
          </div>
          {structureEnabled && newVolumeText !== null && (
            <div className="flex items-center gap-1 px-1 py-1">
              <input
                autoFocus
                value={newVolumeText}
                placeholder={pickText('例如：第一卷 初见', 'e.g. Volume One', language)}
                aria-label={pickText('新建分卷', 'New volume', language)}
                className="min-w-0 flex-1 rounded-lg border border-stone-200 bg-white px-2 py-1.5 text-sm outline-none focus:border-saffel-400"
                onChange={(event) => setNewVolumeText(event.target.value)}
                onKeyDown={(event) => {
                  if (event.key === 'Enter' && !event.nativeEvent.isComposing) addVolume();
                  else if (event.key === 'Escape') setNewVolumeText(null);
                }}
              />
              <button type="button" className="rounded-lg bg-saffel-500 px-2 py-1.5 text-xs font-medium text-white hover:bg-saffel-600" onClick={addVolume}>
                {t('common.confirm')}
              </button>
              <button type="button" aria-label={t('common.cancel')} className="rounded-lg p-1.5 text-stone-500 hover:bg-stone-100" onClick={() => setNewVolumeText(null)}>
                <X className="h-4 w-4" aria-hidden="true" />
              </button>
            </div>
          )}

          {structureEnabled ? (
            <div ref={directoryWindow.listRef} {...drag.listProps}>
              {buckets.map((bucket, position) => {
                const volume = bucket.volume;
                return (
                  <DirectorySection
                    key={bucket.key}
                    bucket={bucket}
                    volumeIndex={position - 1}
                    volumeCount={buckets.length - 1}
                    collapsed={collapsed.has(bucket.key)}
                    menuOpen={volume !== null && openMenu?.kind === 'volume' && openMenu.id === volume.id}
                    editingText={volume && editing?.kind === 'volume' && editing.id === volume.id ? editing.text : null}
                    drag={drag}
                    onToggleCollapsed={() => toggleCollapsed(bucket.key)}
                    onAddChapter={() => void run(() => actions().addChapter(volume?.id ?? null))}
                    onToggleMenu={() => volume && toggleMenu('volume', volume.id)}
                    onStartRename={() => {
                      setOpenMenu(null);
                      if (volume) setEditing({ kind: 'volume', id: volume.id, text: volume.title });
                    }}
                    onEditText={(text) => setEditing((edit) => (edit ? { ...edit, text } : edit))}
                    onCommitRename={commitRename}
                    onCancelRename={() => setEditing(null)}
                    onMoveVolume={(targetIndex) => volume && void run(() => actions().moveVolume(volume.id, targetIndex))}
                    onDeleteVolume={() =>
                      volume &&
                      void runAfterConfirming(deleteVolumeConfirmation(volume.title, bucket.chapters.length, language), () =>
                        actions().deleteVolume(volume.id),
                      )
                    }
                    segments={segments[position] ?? []}
                    renderRow={(index) => renderRow(bucket, index, false)}
                    measureHead={directoryWindow.measure(sectionHeadKey(bucket))}
                  />
                );
              })}
            </div>
          ) : (
            <ul ref={directoryWindow.listRef} className="mt-1 flex flex-col">
              {windowedItems(segments[0] ?? [], (index) => renderRow({ volume: null, key: bucketKey(null), chapters }, index, true), DIRECTORY_GAP_MARK)}
            </ul>
          )}

          {structureEnabled && structureSaveStatus !== 'idle' && (
            <div className="px-2 pt-2 text-xs text-stone-500" aria-live="polite">
              {structureSaveStatus === 'saving' && pickText('正在保存目录…', 'Saving directory…', language)}
              {structureSaveStatus === 'saved' && pickText('目录已保存', 'Directory saved', language)}
              {(structureSaveStatus === 'conflict' || structureSaveStatus === 'error') && (
                <button
                  type="button"
                  title={structureError ?? undefined}
                  className="inline-flex items-center gap-1 rounded-lg bg-amber-50 px-2 py-1 text-amber-800 hover:bg-amber-100"
                  onClick={() => void run(() => actions().reloadCurrentNovelStructure())}
                >
                  <RefreshCw className="h-3.5 w-3.5" aria-hidden="true" />
                  {pickText('目录有更新，点此刷新', 'Refresh directory', language)}
                </button>
              )}
            </div>
          )}
        </div>
      )}

      {bookshelfEnabled && (
        <BookshelfDialog
          open={bookshelfOpen}
          onClose={() => setBookshelfOpen(false)}
          creatorLabEnabled={creatorLabEnabled}
          inspirationCardsEnabled={inspirationCardsEnabled}
        />
      )}
      <ChapterManagerDialog open={managerOpen} onClose={() => setManagerOpen(false)} />
      {deletion.form && current && current.id === deletion.form.novel.id && (
        <DeleteWorkDialog
          place="sidebar"
          novel={current}
          chapterCount={chapters.length}
          onlyWork={novels.length === 1}
          typed={deletion.form.typed}
          busy={novelBusy}
          anyBusy={novelBusy}
          language={language}
          onTypedChange={deletion.setTyped}
          onConfirm={() => void deletion.confirm()}
          onCancel={deletion.close}
        />
      )}
    </aside>
  );
}
