// The centre pane of the writing desk: the open chapter in a rich-text surface that saves itself.
import { EditorContent, useEditor, useEditorState } from '@tiptap/react';
import { History, WandSparkles, X } from 'lucide-react';
import { useEffect, useLayoutEffect, useRef, useState, useSyncExternalStore, type ComponentProps, type CSSProperties } from 'react';
import { isCloudMode } from '../config/build';
import { getEditorFont, useEditorFontId } from '../appearance/editorFonts';
import { useI18n } from '../i18n/LanguageProvider';
import { pickText } from '../i18n/language';
import { paragraphClassName } from '../appearance/paragraphStyle';
import { translate } from '../i18n/translate';
import { createChapterFinder } from '../model/chapterLookup';
import { getTodayRecord, stagePendingDraft, useLibraryStore, type LibraryStoreState } from '../store';
import { countWords } from '../model/text';
import { BrandMark } from '../ui/BrandMark';
import { OPEN_REVIEW_EVENT, useDeskAccount } from '../deskContract';
import { ChapterEditorSession, STORED_TEXT_PARSE_OPTIONS, type SessionSnapshot, type StagedDraft } from './chapterEditorSession';
import { ChapterTitle } from './ChapterTitle';
import { countManualIndents } from './documentText';
import { useEditorServices } from './editorServices';
import { EditorMetaRow, EditorSaveStatus, ReviewButton, type TimerStatus } from './EditorStatus';
import './editor.css';
import { chapterExtensions } from './extensions/chapterExtensions';
import { cleanManualIndents } from './formatting';
import { FormattingToolbar, TOOL_KEEP } from './FormattingToolbar';
import { useGoToText } from './goToText';
import { ToolbarItem } from './toolbar/ToolbarItem';
import { storeEditorLibrary } from './libraryBinding';
import { readToolbarCollapsed, readWritingGuideDismissed, writeToolbarCollapsed, dismissWritingGuide } from './editorPreferences';
import { manualIndentNoticeText } from './manualIndentNotice';
import { useChapterTools } from './useChapterTools';
import { countAhead, countBufferWords, QuietWordCount } from './wordCount';

/** After a chapter opens: its text is on screen, and its own loading work is done. */
const COUNT_AHEAD_DELAY_MS = 1000;

export interface ChapterEditorProps {
  focusMode?: boolean;
  findReplaceEnabled?: boolean;
  richEditorEnabled?: boolean;
  shortStoryMode?: boolean;
  chapterHistoryEnabled?: boolean;
  timerStatus?: TimerStatus;
  onWritingActivity?: () => void;
}

/**
 * The pane clips what it holds to its rounded corners only while the proofreading panel (whose
 * shadow would spill out) is open: a rounded clip around the scrolling text has every frame of
 * typing drawn through a rounded mask, and nothing else reaches the corners. Unclipped, its
 * shadow lies on a layer of its own (editor.css); a clip would cut that layer off, so the clipped
 * pane carries the same shadow itself.
 */
function paneClass(focusMode: boolean, clipped = false): string {
  return `writing-editor flex h-full min-h-0 flex-col${clipped ? ' overflow-hidden shadow-soft' : ' writing-editor-shadow'} rounded-3xl border border-stone-200/70 bg-white${
    focusMode ? ' writing-editor-focus' : ''
  }`;
}

export function ChapterEditor(props: ChapterEditorProps) {
  const focusMode = props.focusMode ?? false;
  const [find] = useState(createChapterFinder);
  const hasChapter = useLibraryStore((state) => find(state.chapters, state.currentChapterId) !== undefined);
  const fontId = useEditorFontId();
  const style = { '--tamsel-editor-font': getEditorFont(fontId).fontFamily } as CSSProperties;
  if (!hasChapter) return <main className={paneClass(focusMode)} style={style} />;
  return <ChapterEditorPane {...props} focusMode={focusMode} style={style} />;
}

const emptySnapshot: SessionSnapshot = { composing: false, loadCount: 0 };
const noSubscription = () => () => {};

function ChapterEditorPane(props: ChapterEditorProps & { focusMode: boolean; style: CSSProperties }) {
  const { focusMode, style } = props;
  const richEditorEnabled = props.richEditorEnabled ?? true;
  const shortStoryMode = props.shortStoryMode ?? false;
  const { t, language, locale } = useI18n();
  const account = useDeskAccount();
  const proofreadingOffered = !account.cloudBeta || account.features.proofreadingV1;
  const { ChapterHistoryDialog, TitleIdeasDialog } = useEditorServices();

  // Only what the pane itself shows of the chapter: an autosave, which changes the chapter's text,
  // its record and the save status, redraws the status and the counts, not the pane.
  const [find] = useState(createChapterFinder);
  const currentChapter = (state: LibraryStoreState) => find(state.chapters, state.currentChapterId);
  const chapterId = useLibraryStore((state) => currentChapter(state)?.id ?? null);
  const chapterTitle = useLibraryStore((state) => currentChapter(state)?.title ?? '');
  const reviewScore = useLibraryStore((state) => currentChapter(state)?.review?.totalScore ?? null);
  const novel = useLibraryStore((state) => state.novels.find((candidate) => candidate.id === state.currentNovelId));
  const paragraphIndent = useLibraryStore((state) =>
    state.currentNovelId === null ? null : (state.paragraphIndentByNovel[state.currentNovelId] ?? false),
  );

  const activityRef = useRef(props.onWritingActivity);
  activityRef.current = props.onWritingActivity;

  // The editor is created holding the open chapter's text, so the desk's first frame lays the chapter
  // out once instead of laying out an empty surface and then setting the text into it.
  const [createdHtml] = useState(() => (chapterId === null ? '' : (storeEditorLibrary.getChapter(chapterId)?.content ?? '')));
  const editor = useEditor(
    {
      extensions: chapterExtensions({ placeholder: () => translate('editor.placeholder'), proofreading: proofreadingOffered }),
      content: createdHtml,
      parseOptions: STORED_TEXT_PARSE_OPTIONS,
      editorProps: { attributes: { class: 'tamsel-editor', spellcheck: 'true' } },
      immediatelyRender: true,
      shouldRerenderOnTransaction: false,
    },
    [],
  );
  const [createdFrom] = useState(() => (editor ? { html: createdHtml, doc: editor.state.doc } : undefined));
  useGoToText(editor);

  // Unsynchronised text is kept on the device only for a signed-in cloud writer.
  const userId = isCloudMode ? (account.user?.id ?? null) : null;
  const [session, setSession] = useState<ChapterEditorSession | null>(null);
  const scrollAreaRef = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    if (!editor) return undefined;
    const stageDraft = userId ? (draft: StagedDraft) => void stagePendingDraft({ ...draft, userId }) : undefined;
    const created = new ChapterEditorSession({
      editor,
      library: storeEditorLibrary,
      onWritingActivity: () => activityRef.current?.(),
      stageDraft,
      createdFrom,
      scrollArea: () => scrollAreaRef.current,
    });
    created.attach();
    setSession(created);
    return () => created.detach();
  }, [editor, userId, createdFrom]);
  // The desk opens with the caret in the text, unless a dialog or a control has the keyboard by then.
  useEffect(() => {
    if (!editor || !session) return undefined;
    const frame = requestAnimationFrame(() => {
      const active = document.activeElement;
      const keyboardFree = active === null || active === document.body;
      if (!editor.isDestroyed && keyboardFree && !document.querySelector('[aria-modal="true"]')) editor.view.focus();
    });
    return () => cancelAnimationFrame(frame);
  }, [editor, session]);
  const snapshot = useSyncExternalStore(session?.subscribe ?? noSubscription, session?.getSnapshot ?? (() => emptySnapshot));

  // The placeholder and decorations take the new language.
  useEffect(() => {
    if (editor && !editor.isDestroyed) editor.view.dispatch(editor.state.tr.setMeta('addToHistory', false));
  }, [editor, language]);

  // The count follows typing once the writer pauses and is drawn by the components that show it:
  // a keystroke never redraws the pane, and typing never waits for the count.
  const [wordCount] = useState(() => new QuietWordCount(() => 0));
  useEffect(() => () => wordCount.dispose(), [wordCount]);
  // Once the session is there it holds the chapter's text (it loads every stored change); before
  // that the stored text is counted.
  useLayoutEffect(() => {
    wordCount.refresh(() => {
      const buffer = session?.getBuffer();
      return buffer && buffer.chapterId === chapterId
        ? countBufferWords(buffer, language)
        : countWords(chapterId === null ? '' : (storeEditorLibrary.getChapter(chapterId)?.content ?? ''), language);
    });
    return session?.subscribeText(() => wordCount.changed());
  }, [session, chapterId, language, wordCount]);
  // While the writer reads the chapter just opened, its blocks are counted ahead in small slices.
  useEffect(() => {
    if (!editor || !session) return undefined;
    return countAhead(() => (editor.isDestroyed ? null : editor.state.doc), language, COUNT_AHEAD_DELAY_MS);
  }, [editor, session, chapterId, language]);

  const [toolbarCollapsed, setToolbarCollapsed] = useState(readToolbarCollapsed);
  useEffect(() => writeToolbarCollapsed(toolbarCollapsed), [toolbarCollapsed]);
  const [guideDismissed, setGuideDismissed] = useState(readWritingGuideDismissed);
  const [paragraphError, setParagraphError] = useState<string | null>(null);
  const [historyOpen, setHistoryOpen] = useState(false);
  const [titleIdeasOpen, setTitleIdeasOpen] = useState(false);

  // Manual indents: counted after every edit while the indent setting is on (a keystroke reads one paragraph).
  const indentCount =
    useEditorState({
      editor,
      selector: ({ editor: current }) => (current && paragraphIndent ? countManualIndents(current.state.doc) : 0),
    }) ?? 0;
  const [keepIndents, setKeepIndents] = useState(false);
  useEffect(() => setKeepIndents(false), [chapterId, paragraphIndent]);
  useEffect(() => setTitleIdeasOpen(false), [novel?.id]);
  useEffect(() => setHistoryOpen(false), [chapterId]);

  const tools = useChapterTools({
    editor,
    session,
    snapshot,
    chapterId: chapterId ?? '',
    language,
    locale,
    findReplaceEnabled: props.findReplaceEnabled ?? true,
    richEditorEnabled,
    proofreadingOffered,
  });
  const { preview } = tools;

  if (chapterId === null || !editor) return <main className={paneClass(focusMode)} style={style} />;

  const title = shortStoryMode ? novel?.name || chapterTitle : chapterTitle;
  const renameTitle = async (next: string) => {
    const store = useLibraryStore.getState();
    if (shortStoryMode && novel) await store.renameNovel(novel.id, next);
    else await store.renameChapter(chapterId, next);
  };

  const changeParagraphIndent = async (enabled: boolean) => {
    if (!novel) return;
    setParagraphError(null);
    try {
      await useLibraryStore.getState().updateParagraphIndent(novel.id, enabled);
    } catch (failure) {
      const message = failure instanceof Error && failure.message ? failure.message : '';
      const fallback = pickText('首行缩进设置保存失败，请再试一次。', 'Could not save the paragraph style. Please try again.', language);
      setParagraphError(message || fallback);
    }
  };

  const openReview = async () => {
    try {
      await session?.flushPendingEdits();
    } catch {
      return; // the save status shows why; the review opens on saved text only
    }
    window.dispatchEvent(new CustomEvent(OPEN_REVIEW_EVENT));
  };

  const cleanIndents = () => {
    if (session?.isComposing()) return;
    cleanManualIndents(editor);
  };

  const composing = snapshot.composing;
  const actions = (
    <>
      {tools.proofreadingButton && <ToolbarItem keep={TOOL_KEEP.proofreading}>{tools.proofreadingButton}</ToolbarItem>}
      <ToolbarItem keep={TOOL_KEEP.review}>
        <ReviewButton words={wordCount} score={reviewScore} shortStoryMode={shortStoryMode} onReview={() => void openReview()} />
      </ToolbarItem>
      <StoredSaveStatus composing={composing} />
    </>
  );

  return (
    <main className={paneClass(focusMode, tools.proofreadingPanel !== null)} style={style}>
      <header className="writing-editor-header flex flex-wrap items-start gap-x-3 gap-y-2 px-6 pb-3 pt-5">
        <div className="flex min-w-0 flex-1 basis-80 flex-col gap-1.5">
          <div className="flex items-center gap-2">
            <ChapterTitle title={title} shortStoryMode={shortStoryMode} resetKey={`${novel?.id ?? ''}:${chapterId}`} onRename={renameTitle} />
            {novel && (
              <button
                type="button"
                className="flex h-9 w-9 shrink-0 items-center justify-center rounded-xl text-stone-500 hover:bg-saffel-50 hover:text-saffel-700"
                aria-label={pickText('AI取名', 'AI naming', language)}
                title={pickText('AI取名', 'AI naming', language)}
                onClick={() => setTitleIdeasOpen(true)}
              >
                <WandSparkles aria-hidden="true" className="h-4 w-4" />
              </button>
            )}
            {props.chapterHistoryEnabled !== false && (
              <button
                type="button"
                className="inline-flex h-9 shrink-0 items-center gap-1 rounded-xl px-2.5 text-sm text-stone-600 hover:bg-saffel-50"
                title={pickText('历史版本与已删章节', 'Version history and deleted chapters', language)}
                onClick={() => setHistoryOpen(true)}
              >
                <History aria-hidden="true" className="h-4 w-4" />
                {pickText('历史', 'History', language)}
              </button>
            )}
          </div>
          <StoredMetaRow
            words={wordCount}
            composing={composing}
            timerStatus={props.timerStatus ?? 'ready'}
            toolbarCollapsed={toolbarCollapsed}
            onExpandToolbar={() => setToolbarCollapsed(false)}
          />
        </div>
      </header>

      <div className="flex flex-col gap-2 px-6">
        {!toolbarCollapsed && (
          <FormattingToolbar
            editor={editor}
            richEditorEnabled={richEditorEnabled}
            shortStoryMode={shortStoryMode}
            preview={preview}
            isComposing={() => session?.isComposing() ?? false}
            paragraphIndent={novel ? paragraphIndent : null}
            onParagraphIndentChange={(enabled) => void changeParagraphIndent(enabled)}
            onCollapse={() => setToolbarCollapsed(true)}
            previewToggle={tools.previewToggle}
            findButton={tools.findButton}
            actions={actions}
          />
        )}
        {tools.findBar}
        {!guideDismissed && !preview && (
          <div className="flex items-start gap-3 rounded-2xl border border-saffel-200 bg-saffel-50 px-4 py-3">
            <BrandMark className="h-9 w-9 shrink-0 rounded-xl" />
            <div className="min-w-0 flex-1">
              <p className="text-sm font-semibold text-ink">{t('editor.firstUseTitle')}</p>
              <p className="mt-0.5 text-xs leading-relaxed text-stone-600">{t('editor.firstUseDescription')}</p>
            </div>
            <button
              type="button"
              className="flex h-7 w-7 shrink-0 items-center justify-center rounded-lg text-stone-500 hover:bg-white hover:text-stone-600"
              aria-label={t('editor.dismissFirstUse')}
              title={t('editor.dismissFirstUse')}
              onClick={() => {
                setGuideDismissed(true);
                dismissWritingGuide();
              }}
            >
              <X aria-hidden="true" className="h-4 w-4" />
            </button>
          </div>
        )}
        {paragraphIndent === true && indentCount > 0 && !keepIndents && (
          <div className="flex flex-wrap items-center gap-2 rounded-2xl border border-amber-200 bg-amber-50 px-4 py-2 text-sm text-amber-800">
            <span className="min-w-0 flex-1">{manualIndentNoticeText(indentCount, language)}</span>
            <button type="button" className="rounded-lg bg-white px-2.5 py-1 text-xs font-medium text-amber-900 hover:bg-amber-100" onClick={cleanIndents}>
              {pickText('整理本章', 'Clean this chapter', language)}
            </button>
            <button type="button" className="rounded-lg px-2.5 py-1 text-xs text-amber-800 hover:bg-amber-100" onClick={() => setKeepIndents(true)}>
              {pickText('保留原文', 'Keep text', language)}
            </button>
          </div>
        )}
        {paragraphError && <p className="px-1 text-sm text-red-700">{paragraphError}</p>}
      </div>

      {/* The text, and the proofreading panel beside it (below it in a narrow pane). */}
      <div className="editor-text-area relative flex min-h-0 flex-1 flex-col">
        <div className="editor-text-row">
          <div
            ref={scrollAreaRef}
            className={`writing-editor-scroll min-h-0 min-w-0 flex-1 overflow-y-auto${preview ? ' tamsel-editor-preview-shell' : ''}`}
            style={{ padding: `28px ${focusMode ? 40 : 32}px` }}
            onMouseDown={(event) => {
              // A click below the text puts the cursor at the end instead of doing nothing.
              if (event.target === event.currentTarget) {
                event.preventDefault();
                editor.commands.focus('end');
              }
            }}
          >
            <div className={paragraphClassName(language, paragraphIndent === true)}>
              <EditorContent editor={editor} />
            </div>
          </div>
          {tools.proofreadingPanel}
        </div>
      </div>

      <ChapterHistoryDialog open={historyOpen} novelId={novel?.id ?? null} chapterId={chapterId} onClose={() => setHistoryOpen(false)} />
      {novel && <TitleIdeasDialog open={titleIdeasOpen} novelId={novel.id} onClose={() => setTitleIdeasOpen(false)} />}
    </main>
  );
}

/** Today's record follows the store on its own: a save adds to it. */
function StoredMetaRow(props: Omit<ComponentProps<typeof EditorMetaRow>, 'todayWords' | 'todayMinutes'>) {
  const todayWords = useLibraryStore((state) => getTodayRecord(state.writingRecords).words);
  const todayMinutes = useLibraryStore((state) => getTodayRecord(state.writingRecords).minutes);
  return <EditorMetaRow {...props} todayWords={todayWords} todayMinutes={todayMinutes} />;
}

/** The save status follows the store on its own, so a save's status changes redraw only it. */
function StoredSaveStatus({ composing }: { composing: boolean }) {
  const status = useLibraryStore((state) => state.saveStatus);
  const error = useLibraryStore((state) => state.saveError);
  const lastSavedAt = useLibraryStore((state) => state.lastSavedAt);
  const unsent = useLibraryStore((state) => state.unsentChapters);
  const cloud = useLibraryStore((state) => state.storageKind === 'cloud');
  return <EditorSaveStatus composing={composing} status={status} error={error} lastSavedAt={lastSavedAt} unsent={unsent} cloud={cloud} />;
}
