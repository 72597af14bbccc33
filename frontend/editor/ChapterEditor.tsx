// The centre pane of the writing desk: the open chapter in a rich-text surface that saves itself.
import { EditorContent, useEditor } from '@tiptap/react';
import { History, WandSparkles } from 'lucide-react';
import { useEffect, useState, type ComponentProps, type CSSProperties } from 'react';
import { isCloudMode } from '../config/build';
import { getEditorFont, useEditorFontId } from '../appearance/editorFonts';
import { useI18n } from '../i18n/LanguageProvider';
import { pickText } from '../i18n/language';
import { paragraphClassName } from '../appearance/paragraphStyle';
import { translate } from '../i18n/translate';
import { createChapterFinder } from '../model/chapterLookup';
import { getTodayRecord, useLibraryStore, type LibraryStoreState } from '../store';
import { OPEN_REVIEW_EVENT, useDeskAccount } from '../deskContract';
import { ManualIndentBanner } from './banners/ManualIndentBanner';
import { WritingGuideBanner } from './banners/WritingGuideBanner';
import { STORED_TEXT_PARSE_OPTIONS } from './chapterEditorSession';
import { ChapterTitle } from './ChapterTitle';
import { useEditorServices } from './editorServices';
import { EditorMetaRow, EditorSaveStatus, ReviewButton, type TimerStatus } from './EditorStatus';
import './editor.css';
import { chapterExtensions } from './extensions/chapterExtensions';
import { FormattingToolbar, TOOL_KEEP } from './FormattingToolbar';
import { useGoToText } from './goToText';
import { ToolbarItem } from './toolbar/ToolbarItem';
import { storeEditorLibrary } from './libraryBinding';
import { useChapterEditorSession } from './useChapterEditorSession';
import { useChapterTools } from './useChapterTools';
import { useChapterWordCount } from './useChapterWordCount';
import { useEditorDialogs } from './useEditorDialogs';
import { useEditorPreferences } from './useEditorPreferences';
import { useManualIndents } from './useManualIndents';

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

function ChapterEditorPane(props: ChapterEditorProps & { focusMode: boolean; style: CSSProperties }) {
  const { focusMode, style } = props;
  const richEditorEnabled = props.richEditorEnabled ?? true;
  const shortStoryMode = props.shortStoryMode ?? false;
  const { language, locale } = useI18n();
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

  const { session, snapshot, scrollAreaRef } = useChapterEditorSession({
    editor,
    // Unsynchronised text is kept on the device only for a signed-in cloud writer.
    userId: isCloudMode ? (account.user?.id ?? null) : null,
    createdFrom,
    onWritingActivity: props.onWritingActivity,
  });

  // The placeholder and decorations take the new language.
  useEffect(() => {
    if (editor && !editor.isDestroyed) editor.view.dispatch(editor.state.tr.setMeta('addToHistory', false));
  }, [editor, language]);

  const wordCount = useChapterWordCount(editor, session, chapterId, language);
  const { toolbarCollapsed, setToolbarCollapsed, guideDismissed, dismissGuide } = useEditorPreferences();
  const [paragraphError, setParagraphError] = useState<string | null>(null);
  const manualIndents = useManualIndents(editor, session, chapterId, paragraphIndent);
  const dialogs = useEditorDialogs(chapterId, novel?.id);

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
                onClick={() => dialogs.show('titleIdeas')}
              >
                <WandSparkles aria-hidden="true" className="h-4 w-4" />
              </button>
            )}
            {props.chapterHistoryEnabled !== false && (
              <button
                type="button"
                className="inline-flex h-9 shrink-0 items-center gap-1 rounded-xl px-2.5 text-sm text-stone-600 hover:bg-saffel-50"
                title={pickText('历史版本与已删章节', 'Version history and deleted chapters', language)}
                onClick={() => dialogs.show('history')}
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
        {!guideDismissed && !preview && <WritingGuideBanner onDismiss={dismissGuide} />}
        {manualIndents.noticeShown && (
          <ManualIndentBanner count={manualIndents.count} onClean={manualIndents.clean} onKeep={manualIndents.keep} />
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

      <ChapterHistoryDialog open={dialogs.open === 'history'} novelId={novel?.id ?? null} chapterId={chapterId} onClose={() => dialogs.close('history')} />
      {novel && <TitleIdeasDialog open={dialogs.open === 'titleIdeas'} novelId={novel.id} onClose={() => dialogs.close('titleIdeas')} />}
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
