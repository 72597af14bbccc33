import { FileUp, Lightbulb, Plus, Search } from 'lucide-react';
import { useCallback, useEffect, useMemo, useState } from 'react';
import { useI18n } from '../i18n/LanguageProvider';
import { pickText } from '../i18n/language';
import type { BookshelfSortMode, Novel, ProjectType } from '../model/records';
import { trimWhitespace } from '../model/text';
import { alertDialog, confirmDialog } from '../ui/appDialogs';
import { actionFailureMessage } from '../ui/failureMessage';
import { DialogHeader } from '../ui/DialogHeader';
import { ModalDialog } from '../ui/ModalDialog';
import { SelectBox } from '../ui/SelectBox';
import { NovelImportDialog } from '../import';
import { useLibraryStore } from '../store';
import { DeleteWorkDialog, nameRequestKey, useWorkActions, type NameRequest, WorkNameDialog } from '../works';
import { InspirationTile } from './InspirationTile';
import { openInspirationCard } from './openInspirationCard';
import { initialShelfTab, isShortStory, lastEditedAtOf, shelfCards, shelfWorks, togglePinnedIds, type ShelfTab } from './shelfOrder';
import { WorkCard } from './WorkCard';

export interface BookshelfDialogProps {
  open: boolean;
  onClose: () => void;
  creatorLabEnabled?: boolean;
  inspirationCardsEnabled?: boolean;
  entryMode?: boolean;
}

const sortModes: readonly BookshelfSortMode[] = ['recent', 'created', 'name'];

/** The modal of every work and inspiration card. It keeps no library data: it reads and acts through the store. */
export function BookshelfDialog({
  open,
  onClose,
  creatorLabEnabled = false,
  inspirationCardsEnabled = true,
  entryMode = false,
}: BookshelfDialogProps) {
  const { language, locale } = useI18n();

  const novels = useLibraryStore((state) => state.novels);
  const cards = useLibraryStore((state) => state.inspirationCards);
  const currentNovelId = useLibraryStore((state) => state.currentNovelId);
  const summaries = useLibraryStore((state) => state.librarySummaries);
  const preferences = useLibraryStore((state) => state.bookshelfPreferences);
  const actions = useLibraryStore.getState;

  const [tab, setTab] = useState<ShelfTab>('novel');
  const [search, setSearch] = useState('');
  const [openMenuId, setOpenMenuId] = useState<string | null>(null);
  const [importOpen, setImportOpen] = useState(false);

  const refreshSummaries = useCallback(() => {
    actions()
      .refreshLibrarySummaries()
      .catch(() => undefined);
  }, [actions]);

  const works = useWorkActions({
    texts: { enterName: pickText('请输入小说名。', 'Enter a novel name.', language), saveFailed: pickText('小说保存失败。', 'Could not save the novel.', language) },
    onRenamed: refreshSummaries,
    onCreated: onClose,
    onDeleted: refreshSummaries,
  });
  const { busy, anyBusy, run: runBusy, naming, deletion, cover } = works;

  useEffect(() => {
    if (!open) return;
    setOpenMenuId(null);
    setTab(initialShelfTab(novels, currentNovelId, creatorLabEnabled));
    refreshSummaries();
  }, [open, novels, currentNovelId, language, creatorLabEnabled, refreshSummaries]);

  // A bookshelf opened again never reopens an import left open when it closed.
  useEffect(() => {
    if (!open) setImportOpen(false);
  }, [open]);

  useEffect(() => {
    if (!open || openMenuId === null) return;
    const closeOutside = (event: PointerEvent) => {
      if (!(event.target instanceof Element) || !event.target.closest('[data-bookshelf-menu]')) setOpenMenuId(null);
    };
    document.addEventListener('pointerdown', closeOutside);
    return () => document.removeEventListener('pointerdown', closeOutside);
  }, [open, openMenuId]);

  const shortStoriesOffered = creatorLabEnabled;
  const shownWorks = useMemo(
    () =>
      shelfWorks(novels, {
        tab,
        creatorLabEnabled,
        search,
        locale,
        sortMode: preferences.sortMode,
        pinnedNovelIds: preferences.pinnedNovelIds,
        summaries,
      }),
    [novels, tab, creatorLabEnabled, search, locale, preferences, summaries],
  );
  const shownCards = useMemo(() => shelfCards(cards, search, locale), [cards, search, locale]);

  if (!open) return null;

  const longFormCount = novels.filter((novel) => !isShortStory(novel)).length;
  const shortCount = novels.length - longFormCount;
  const searchBlank = trimWhitespace(search) === '';
  const onShortTab = tab === 'shortStory' && shortStoriesOffered;

  const openWork = async (novel: Novel) => {
    const opened = await runBusy(novel.id, async () => {
      if (novel.id !== actions().currentNovelId) await actions().selectNovel(novel.id);
    });
    if (opened) onClose();
  };

  const togglePin = async (novel: Novel) => {
    const saved = await runBusy(novel.id, () =>
      actions().updateBookshelfPreferences({
        pinnedNovelIds: togglePinnedIds(preferences.pinnedNovelIds, novel.id),
        sortMode: preferences.sortMode,
      }),
    );
    if (saved) setOpenMenuId(null);
  };

  const chooseSortMode = async (sortMode: BookshelfSortMode) => {
    try {
      await actions().updateBookshelfPreferences({ pinnedNovelIds: preferences.pinnedNovelIds, sortMode });
    } catch (error) {
      void alertDialog(actionFailureMessage(error, language, pickText('排序设置保存失败。', 'Could not save the sort setting.', language)));
    }
  };

  const openNameDialog = (request: NameRequest) => {
    naming.open(
      request,
      request.kind === 'rename'
        ? request.novel.name
        : request.projectType === 'shortStory'
          ? pickText('未命名短篇', 'Untitled short story', language)
          : pickText('未命名小说', 'Untitled novel', language),
    );
    setOpenMenuId(null);
  };

  const closeMenuIf = (done: boolean) => {
    if (done) setOpenMenuId(null);
  };

  const openCard = (cardId: string | null) => {
    openInspirationCard(cardId);
    onClose();
  };

  const deleteCard = async (cardId: string, title: string) => {
    if (!(await confirmDialog(pickText(`确定删除灵感卡“${title}”吗？`, `Delete inspiration card “${title}”?`, language), { danger: true }))) return;
    await runBusy(cardId, () => actions().deleteInspirationCard(cardId));
  };

  const newWork = (projectType: ProjectType) => openNameDialog({ kind: 'new', projectType });

  const heading = entryMode ? pickText('欢迎回来，今天想写哪一本？', 'Welcome back. What would you like to write today?', language) : pickText('我的书架', 'My Library', language);
  const subline = entryMode
    ? pickText('从书架选择一部作品，再进入今天的写作空间。', 'Choose a work from your library before entering today’s writing space.', language)
    : inspirationCardsEnabled
      ? pickText(`${novels.length} 个作品 · ${cards.length} 张灵感卡`, `${novels.length} works · ${cards.length} inspiration cards`, language)
      : pickText(`${novels.length} 个作品`, `${novels.length} works`, language);

  const tabs: { id: ShelfTab; label: string }[] = [
    { id: 'novel', label: pickText(`长篇书架 ${longFormCount}`, `Long-form ${longFormCount}`, language) },
    ...(shortStoriesOffered ? [{ id: 'shortStory' as const, label: pickText(`短篇书架 ${shortCount}`, `Short fiction ${shortCount}`, language) }] : []),
    ...(inspirationCardsEnabled
      ? [{ id: 'inspiration' as const, label: pickText(`灵感卡 ${cards.length}`, `Inspiration ${cards.length}`, language) }]
      : []),
  ];
  const searchPlaceholder =
    tab === 'inspiration'
      ? pickText('搜索灵感标题或内容…', 'Search inspiration…', language)
      : onShortTab
        ? pickText('搜索短篇名…', 'Search short stories…', language)
        : pickText('搜索小说名…', 'Search novels…', language);
  const sortLabels: Record<BookshelfSortMode, string> = {
    recent: pickText('最近编辑', 'Recently edited', language),
    created: pickText('创建时间', 'Date created', language),
    name: pickText('小说名称', 'Novel name', language),
  };

  const actionButton =
    tab === 'inspiration'
      ? { label: pickText('记录灵感', 'Capture inspiration', language), run: () => openCard(null) }
      : onShortTab
        ? { label: pickText('新建短篇', 'New short story', language), run: () => newWork('shortStory') }
        : { label: pickText('新建小说', 'New novel', language), run: () => newWork('novel') };

  return (
    <>
      <ModalDialog
        label={pickText('我的书架', 'My Library', language)}
        onClose={entryMode ? undefined : onClose}
        backdropAttributes={{ 'data-bookshelf-entry-mode': entryMode ? 'true' : undefined }}
        backdropClassName="fixed inset-0 z-50 flex items-center justify-center bg-stone-950/40 p-4 backdrop-blur-sm"
        panelElement="section"
        panelClassName="flex h-[min(820px,94vh)] w-full max-w-[1152px] flex-col overflow-hidden rounded-3xl border border-stone-200 bg-cream text-ink shadow-float"
      >
        <DialogHeader
          size="large"
          className="border-b border-stone-200 bg-white px-6 pb-4 pt-5"
          title={heading}
          subtitle={subline}
          close={entryMode ? undefined : { label: pickText('关闭书架', 'Close library', language), onClose }}
          actions={
            <>
              {tab === 'novel' && (
                <button
                  type="button"
                  className="inline-flex items-center gap-1.5 rounded-xl border border-stone-200 bg-white px-4 py-2 text-sm font-medium text-stone-700 hover:bg-stone-50"
                  onClick={() => {
                    setOpenMenuId(null);
                    setImportOpen(true);
                  }}
                >
                  <FileUp className="h-4 w-4" aria-hidden="true" />
                  {pickText('导入小说', 'Import', language)}
                </button>
              )}
              <button
                type="button"
                className="inline-flex items-center gap-1.5 rounded-xl bg-saffel-500 px-4 py-2 text-sm font-medium text-white hover:bg-saffel-600"
                onClick={actionButton.run}
              >
                {tab === 'inspiration' ? <Lightbulb className="h-4 w-4" aria-hidden="true" /> : <Plus className="h-4 w-4" aria-hidden="true" />}
                {actionButton.label}
              </button>
            </>
          }
        >
          <div className="mt-4 flex flex-wrap items-center gap-3">
            <div role="tablist" className="flex rounded-xl bg-stone-100 p-1">
              {tabs.map((entry) => (
                <button
                  key={entry.id}
                  type="button"
                  role="tab"
                  aria-selected={tab === entry.id}
                  className={`rounded-lg px-3 py-1.5 text-sm ${
                    tab === entry.id ? 'bg-white font-medium text-ink shadow-soft' : 'text-stone-500 hover:text-ink'
                  }`}
                  onClick={() => {
                    setTab(entry.id);
                    setOpenMenuId(null);
                  }}
                >
                  {entry.label}
                </button>
              ))}
            </div>
            <label className="relative min-w-48 flex-1">
              <Search className="pointer-events-none absolute left-3 top-1/2 h-4 w-4 -translate-y-1/2 text-stone-500" aria-hidden="true" />
              <input
                type="search"
                value={search}
                placeholder={searchPlaceholder}
                aria-label={searchPlaceholder}
                className="w-full rounded-xl border border-stone-200 bg-white py-2 pl-9 pr-3 text-sm outline-none focus:border-saffel-400"
                onChange={(event) => setSearch(event.target.value)}
              />
            </label>
            {tab !== 'inspiration' && (
              <label className="flex items-center gap-2 text-sm text-stone-500">
                {pickText('书架排序', 'Library sort', language)}
                <SelectBox
                  value={preferences.sortMode}
                  className="rounded-xl py-2 text-sm"
                  onChange={(event) => void chooseSortMode(event.target.value as BookshelfSortMode)}
                >
                  {sortModes.map((mode) => (
                    <option key={mode} value={mode}>
                      {sortLabels[mode]}
                    </option>
                  ))}
                </SelectBox>
              </label>
            )}
          </div>
        </DialogHeader>

        <div className="min-h-0 flex-1 overflow-y-auto px-6 py-5">
          {tab === 'inspiration' ? (
            shownCards.length === 0 ? (
              <EmptyShelf
                heading={searchBlank ? pickText('还没有灵感卡', 'No inspiration cards yet', language) : pickText('没有找到这条灵感', 'No matching inspiration', language)}
                line={
                  searchBlank
                    ? pickText('有念头时先记下来，不需要先决定属于哪一本小说。', 'Capture an idea first—you do not need to assign it to a book.', language)
                    : pickText('换一个关键词试试。', 'Try another search term.', language)
                }
                button={searchBlank ? { label: pickText('记录第一条灵感', 'Capture first idea', language), run: () => openCard(null) } : undefined}
              />
            ) : (
              <div className="grid grid-cols-1 gap-4 sm:grid-cols-2 lg:grid-cols-3">
                {shownCards.map((card) => (
                  <InspirationTile
                    key={card.id}
                    card={card}
                    busy={busy.has(card.id)}
                    language={language}
                    onOpen={() => openCard(card.id)}
                    onDelete={() => void deleteCard(card.id, card.title)}
                  />
                ))}
              </div>
            )
          ) : shownWorks.length === 0 ? (
            <EmptyShelf
              heading={
                !searchBlank
                  ? pickText('没有找到这个作品', 'No matching work', language)
                  : onShortTab
                    ? pickText('还没有短篇作品', 'No short stories yet', language)
                    : pickText('书架还是空的', 'Your library is empty', language)
              }
              line={
                !searchBlank
                  ? pickText('换一个关键词试试。', 'Try another search term.', language)
                  : onShortTab
                    ? pickText(
                        '短篇使用一个正文文档，可插入小节；大纲、人物、剧情卡和 AI 点评都会保留。',
                        'Short fiction uses one manuscript with optional sections, while outline, characters, plot cards, and AI review stay available.',
                        language,
                      )
                    : pickText('新建一个作品，就可以开始写了。', 'Create a work to start writing.', language)
              }
              button={
                searchBlank
                  ? onShortTab
                    ? { label: pickText('新建第一篇短篇', 'Create first short story', language), run: () => newWork('shortStory') }
                    : { label: pickText('新建第一个作品', 'Create first work', language), run: () => newWork('novel') }
                  : undefined
              }
            />
          ) : (
            <div className="grid grid-cols-1 gap-5 sm:grid-cols-2 lg:grid-cols-3 xl:grid-cols-4">
              {shownWorks.map((novel) => (
                <WorkCard
                  key={novel.id}
                  novel={novel}
                  summary={summaries[novel.id]}
                  lastEditedAt={lastEditedAtOf(novel, summaries)}
                  current={novel.id === currentNovelId}
                  pinned={preferences.pinnedNovelIds.includes(novel.id)}
                  menuOpen={openMenuId === novel.id}
                  busy={busy.has(novel.id)}
                  language={language}
                  onOpen={() => void openWork(novel)}
                  onTogglePin={() => void togglePin(novel)}
                  onToggleMenu={() => setOpenMenuId((id) => (id === novel.id ? null : novel.id))}
                  onRename={() => openNameDialog({ kind: 'rename', novel })}
                  onUploadCover={() => cover.choose(novel)}
                  onRestoreCover={() => void cover.restore(novel).then(closeMenuIf)}
                  onDelete={() => {
                    setOpenMenuId(null);
                    deletion.open(novel);
                  }}
                />
              ))}
            </div>
          )}
        </div>
      </ModalDialog>

      <input
        ref={cover.inputRef}
        type="file"
        accept="image/jpeg,image/png,image/webp"
        className="hidden"
        data-cover-input=""
        onChange={(event) => void cover.chosen(event).then(closeMenuIf)}
      />

      <NovelImportDialog
        open={importOpen}
        onClose={() => setImportOpen(false)}
        onImported={() => {
          setImportOpen(false);
          onClose();
        }}
      />
      {naming.form && (
        <WorkNameDialog
          request={naming.form.request}
          name={naming.form.text}
          error={naming.form.error}
          busy={busy.has(nameRequestKey(naming.form.request))}
          anyBusy={anyBusy}
          language={language}
          onNameChange={naming.setText}
          onConfirm={() => void naming.confirm()}
          onCancel={naming.close}
        />
      )}
      {deletion.form && (
        <DeleteWorkDialog
          place="bookshelf"
          novel={deletion.form.novel}
          chapterCount={summaries[deletion.form.novel.id]?.chapterCount ?? 0}
          onlyWork={novels.length === 1}
          typed={deletion.form.typed}
          busy={busy.has(deletion.form.novel.id)}
          anyBusy={anyBusy}
          language={language}
          onTypedChange={deletion.setTyped}
          onConfirm={() => void deletion.confirm()}
          onCancel={deletion.close}
        />
      )}
    </>
  );
}

interface EmptyShelfProps {
  heading: string;
  line: string;
  button?: { label: string; run: () => void };
}

function EmptyShelf({ heading, line, button }: EmptyShelfProps) {
  return (
    <div className="flex h-full min-h-64 flex-col items-center justify-center text-center">
      <p className="text-base font-semibold text-ink">{heading}</p>
      <p className="mt-2 max-w-md text-sm text-stone-500">{line}</p>
      {button && (
        <button
          type="button"
          className="mt-5 inline-flex items-center gap-1.5 rounded-xl bg-saffel-500 px-4 py-2 text-sm font-medium text-white hover:bg-saffel-600"
          onClick={button.run}
        >
          <Plus className="h-4 w-4" aria-hidden="true" />
          {button.label}
        </button>
      )}
    </div>
  );
}
