// The writing desk: loading screen until the library is there, then the header, the editor and the
// side panes (docked beside it, or in a crowded window folded away and brought over it one at a time).
import { useEffect, useRef, useState, type CSSProperties } from 'react';
import { isChapterHistoryPlatform, isCloudMode } from '../config/build';
import { ChapterEditor, GoToTextLink } from '../editor';
import { useI18n } from '../i18n/LanguageProvider';
import { getInterfaceLanguage, pickText } from '../i18n/language';
import {
  deskShown,
  flushEditorSave,
  listenToReplacedLibrary,
  listenToStorageNotices,
  reloadPage,
  unsavedText,
  useLibraryStore,
  whenAllWritten,
  type ReplacedLibrary,
} from '../store';
import { alertDialog } from '../ui/appDialogs';
import { useDeskAccount } from '../deskContract';
import { installCloseGuard } from './closeGuard';
import { DeskHeader } from './DeskHeader';
import { deskEventTypes, deskRequestFor, requestNewInspirationCard, type CreativeAiReference, type WorkspaceTab } from '../deskContract';
import { BookshelfDialog, InspirationCardDialog } from '../bookshelf';
import { DirectorySidebar } from '../directory';
import type { DeskServices } from '../deskContract';
import { MusicPanel } from '../music';
import { FloatingCompanion, useCompanionDock, useWritingTimer, WithTimerStatus, WritingCalendar } from '../statistics';
import { ReplacedLibraryDialog } from '../replacedLibrary';
import { SettingsDialog } from '../settings';
import { StoryReferenceDock, StoryWorkspaceDialog } from '../workspace';
import { LoadingScreen } from '../ui/LoadingScreen';
import { createNoticeController } from '../deskContract';
import { COLUMN_GAP, DESK_INSET, gridTemplateColumns, isFocusMode, isPaneShown, musicPanelInset, type PaneSide } from './paneLayout';
import { DeskPane } from './DeskPane';
import { openBookshelfOnEntry, forgetBookshelfEntry } from './bookshelfEntry';
import { rowHeightRef } from './gridRowHeight';
import { usePaneLayout } from './usePaneLayout';
import { afterNextPaint } from '../ui/afterNextPaint';
import { dialogOf, useOpenDialogs } from './openDialogs';
import './shell.css';

/** A dialog of the desk, with what it opens on. */
type DeskDialog =
  | { kind: 'settings' }
  | { kind: 'messages' }
  | { kind: 'search' }
  | { kind: 'calendar' }
  | { kind: 'review' }
  /** A card's id, or "new". */
  | { kind: 'inspiration'; request: string }
  | { kind: 'workspace'; tab: WorkspaceTab }
  /** The bookshelf a signed-in writer meets on entering the desk. */
  | { kind: 'bookshelf' };

export function AppShell({ services }: { services: DeskServices }) {
  const initialized = useLibraryStore((state) => state.initialized);
  const [startFailed, setStartFailed] = useState(false);

  // On before the store starts, so drafts uploaded at start keep the text they replace.
  useEffect(() => {
    services.setChapterHistoryEnabled(isChapterHistoryPlatform);
    return () => services.setChapterHistoryEnabled(false);
  }, [services]);

  useEffect(() => {
    const store = useLibraryStore.getState();
    void store.initialize().then(() => {
      const { initialized: done, initializing } = useLibraryStore.getState();
      if (!done && !initializing) setStartFailed(true);
    });
  }, []);

  useEffect(
    () =>
      installCloseGuard({
        flush: flushEditorSave,
        unsaved: unsavedText,
        whenAllWritten,
        cloud: isCloudMode,
        language: getInterfaceLanguage,
      }),
    [],
  );

  if (!initialized) return <LoadingScreen failed={startFailed} />;
  return <WritingDesk services={services} />;
}

function WritingDesk({ services }: { services: DeskServices }) {
  const { AssistantPanel, StorySearchDialog, ChapterReviewDialog, MessagesDialog } = services.panels;
  const { language } = useI18n();
  const account = useDeskAccount();
  const features = account.features;
  const cloudUser = account.cloudBeta ? account.user : null;
  const pane = usePaneLayout();
  const { layout, narrow, crowded, panes } = pane;
  const focusMode = isFocusMode(layout);
  const companion = useCompanionDock({
    visible: pane.companionShown,
    panes: { left: panes.left === 'docked' ? layout.leftWidth : null, right: panes.right === 'docked' ? layout.rightWidth : null },
    inset: DESK_INSET,
  });
  // The desk makes room for the companion where it stands, except over the editor of a crowded desk.
  const companionDock = pane.companionShown && !crowded ? companion.dock : null;
  const companionColumn = companionDock && !companionDock.inPane ? { side: companionDock.side, width: companionDock.width } : null;
  /** The pane at `side` ends above the companion when the companion stands at its foot. */
  const makesRoom = (side: PaneSide) => Boolean(companionDock?.inPane && companionDock.side === side);
  const musicInset = (side: PaneSide) => musicPanelInset(side, layout, panes, companionDock);
  const deskStyle = {
    '--companion-room': `${companion.size.height + COLUMN_GAP}px`,
    '--desk-music-left': `${musicInset('left')}px`,
    '--desk-music-right': `${musicInset('right')}px`,
  } as CSSProperties;
  const timer = useWritingTimer();

  const shortStoryMode = useLibraryStore(
    (state) => features.creatorLabV1 && state.novels.find((novel) => novel.id === state.currentNovelId)?.projectType === 'shortStory',
  );

  const dialogs = useOpenDialogs<DeskDialog>();
  const { show: showDialog, close: closeDialog } = dialogs;
  const isOpen = (kind: DeskDialog['kind']) => dialogOf(dialogs.open, kind) !== undefined;
  const openWorkspace = (tab: WorkspaceTab) => showDialog({ kind: 'workspace', tab });
  const [pinnedTab, setPinnedTab] = useState<WorkspaceTab | null>(null);
  const [aiReference, setAiReference] = useState<CreativeAiReference | null>(null);
  const [unreadCount, setUnreadCount] = services.useUnreadMessages(isCloudMode ? (cloudUser?.id ?? null) : null);
  const [notice, setNotice] = useState<string | null>(null);
  const [replacedLibrary, setReplacedLibrary] = useState<ReplacedLibrary | null>(null);
  const replacedToldRef = useRef(false);

  // The latest layout controls for the event listeners, which are registered once.
  const paneRef = useRef(pane);
  paneRef.current = pane;

  // After the desk's first frame has been painted, the storage's background work may begin.
  useEffect(() => afterNextPaint(deskShown), []);

  useEffect(() => {
    const notices = createNoticeController(setNotice);
    const onEvent = (event: Event) => {
      const request = deskRequestFor(event.type, (event as CustomEvent).detail);
      if (!request) return;
      switch (request.kind) {
        case 'notice':
          notices.show(request.message);
          break;
        case 'openSettings':
          showDialog({ kind: 'settings' });
          break;
        case 'openInspirationCard':
          showDialog({ kind: 'inspiration', request: request.request });
          break;
        case 'openStoryWorkspace':
          showDialog({ kind: 'workspace', tab: request.tab });
          break;
        case 'creativeAiReference':
          paneRef.current.openPane('right');
          setAiReference(request.detail);
          break;
        case 'openReview':
          showDialog({ kind: 'review' });
          break;
      }
    };
    for (const type of deskEventTypes) window.addEventListener(type, onEvent);
    const stopStorageNotices = listenToStorageNotices((notice) => {
      if (notice.lasting) void alertDialog(notice.message);
      else notices.show(notice.message);
    });
    // Told once per page: every later write is refused the same way, and the save status says so.
    const stopReplacedLibrary = listenToReplacedLibrary((replaced) => {
      if (!replacedToldRef.current) setReplacedLibrary(replaced);
      replacedToldRef.current = true;
    });
    return () => {
      for (const type of deskEventTypes) window.removeEventListener(type, onEvent);
      stopStorageNotices();
      stopReplacedLibrary();
      notices.dispose();
    };
  }, [showDialog]);

  // The bookshelf opens once per signed-in user and session of the web view (never in local mode).
  useEffect(() => {
    if (isChapterHistoryPlatform && cloudUser?.id && openBookshelfOnEntry(cloudUser.id)) showDialog({ kind: 'bookshelf' });
  }, [cloudUser?.id, showDialog]);

  const openStorySearch = async () => {
    try {
      await flushEditorSave();
    } catch {
      return; // the editor's save status shows the failure; search reads saved text only
    }
    showDialog({ kind: 'search' });
  };

  const logout = () => {
    if (cloudUser?.id) forgetBookshelfEntry(cloudUser.id);
    void account.logout();
  };

  const accountName =
    account.authProvider !== 'local' && account.user ? account.user.nickname || account.user.email : null;

  return (
    <div className="desk-root" style={deskStyle}>
      <GoToTextLink />
      <DeskHeader
        leftOpen={isPaneShown(panes.left)}
        rightOpen={isPaneShown(panes.right)}
        focusMode={focusMode}
        floatingVisible={pane.companionShown}
        musicOpen={layout.musicOpen}
        showMessages={isCloudMode && cloudUser !== null}
        unreadCount={cloudUser ? unreadCount : 0}
        accountName={accountName}
        onToggleLeft={() => pane.togglePane('left')}
        onToggleRight={() => pane.togglePane('right')}
        onToggleFocus={pane.toggleFocus}
        onOpenMessages={() => showDialog({ kind: 'messages' })}
        onLogout={logout}
        onOpenAssistant={() => pane.openPane('right')}
        onShowToday={pane.showCompanion}
        onOpenCalendar={() => showDialog({ kind: 'calendar' })}
        onCaptureInspiration={requestNewInspirationCard}
        onOpenStorySearch={() => void openStorySearch()}
        onToggleMusic={pane.toggleMusic}
        onOpenSettings={() => showDialog({ kind: 'settings' })}
      />

      <div
        className="desk-grid"
        ref={rowHeightRef}
        style={{ gridTemplateColumns: gridTemplateColumns(layout, panes, companionColumn) }}
        data-narrow={narrow || undefined}
      >
        {companionColumn?.side === 'left' && <div className="desk-companion-column" aria-hidden="true" />}
        {panes.left && (
          <DeskPane
            side="left"
            shown={panes.left}
            label={pickText('章节栏', 'Chapter sidebar', language)}
            companionRoom={makesRoom('left')}
            width={layout.leftWidth}
            onWidth={(width) => pane.setWidth('left', width)}
            onReset={() => pane.resetWidth('left')}
          >
            <div className="min-h-0 min-w-0 flex-1">
              <DirectorySidebar
                structureEnabled={features.novelStructureV2}
                previewToolsEnabled={features.adminPreviewV1}
                bookshelfEnabled={features.bookshelfV1}
                creatorLabEnabled={features.creatorLabV1}
                inspirationCardsEnabled
              />
            </div>
          </DeskPane>
        )}

        {/* A pane brought over the editor folds away when the writer goes back to the text. */}
        <div className="desk-centre" onPointerDown={pane.foldPane} onFocus={pane.foldPane}>
          <StoryReferenceDock
            tab={pinnedTab}
            textOutlineEnabled={features.creatorLabV1}
            onClose={() => setPinnedTab(null)}
            onOpen={openWorkspace}
          />
          <div className="min-h-0 flex-1">
            <WithTimerStatus timer={timer}>
              {(timerStatus) => (
                <ChapterEditor
                  focusMode={focusMode}
                  findReplaceEnabled={features.adminPreviewV1}
                  richEditorEnabled={features.richEditorV1}
                  shortStoryMode={shortStoryMode}
                  chapterHistoryEnabled={isChapterHistoryPlatform}
                  timerStatus={timerStatus}
                  onWritingActivity={timer.noteWritingActivity}
                />
              )}
            </WithTimerStatus>
          </div>
        </div>

        {panes.right && (
          <DeskPane
            side="right"
            shown={panes.right}
            label={pickText('AI 助手', 'AI assistant', language)}
            companionRoom={makesRoom('right')}
            width={layout.rightWidth}
            onWidth={(width) => pane.setWidth('right', width)}
            onReset={() => pane.resetWidth('right')}
          >
            <div className="desk-pane">
              <AssistantPanel
                creativeBridgeEnabled={!account.cloudBeta || features.creativeAiBridgeV1}
                characterCardsEnabled
                plotCardsEnabled
                externalReference={aiReference}
                onExternalReferenceHandled={() => setAiReference(null)}
              />
            </div>
          </DeskPane>
        )}
        {companionColumn?.side === 'right' && <div className="desk-companion-column" aria-hidden="true" />}
      </div>

      {pane.companionShown && (
        <WithTimerStatus timer={timer}>
          {(timerStatus) => (
            <FloatingCompanion
              timerStatus={timerStatus}
              onToggleFocusTimer={timer.toggleFocusTimer}
              onClose={() => pane.update({ floatingVisible: false })}
              dock={companion.dock}
              expanded={companion.expanded}
              onToggleExpanded={companion.toggleExpanded}
              onMove={companion.moveTo}
            />
          )}
        </WithTimerStatus>
      )}
      <MusicPanel open={layout.musicOpen} onClose={() => pane.update({ musicOpen: false })} />
      <StorySearchDialog open={isOpen('search')} onClose={() => closeDialog('search')} />
      <WritingCalendar open={isOpen('calendar')} onClose={() => closeDialog('calendar')} />
      <SettingsDialog open={isOpen('settings')} onClose={() => closeDialog('settings')} />
      {replacedLibrary && <ReplacedLibraryDialog replaced={replacedLibrary} onReopen={reloadPage} onLater={() => setReplacedLibrary(null)} />}
      <ChapterReviewDialog open={isOpen('review')} onClose={() => closeDialog('review')} shortStoryMode={shortStoryMode} />
      <InspirationCardDialog request={dialogOf(dialogs.open, 'inspiration')?.request ?? null} onClose={() => closeDialog('inspiration')} />
      {isCloudMode && cloudUser && MessagesDialog && (
        <MessagesDialog open={isOpen('messages')} onClose={() => closeDialog('messages')} onUnreadChange={setUnreadCount} />
      )}
      <StoryWorkspaceDialog
        tab={dialogOf(dialogs.open, 'workspace')?.tab ?? null}
        characterFieldsEnabled={features.characterFieldsV2}
        aiBridgeEnabled={features.creativeAiBridgeV1}
        textOutlineEnabled={features.creatorLabV1}
        mindMapEnabled={features.creatorLabV1}
        onTabChange={openWorkspace}
        onClose={() => closeDialog('workspace')}
        onPin={(tab) => {
          setPinnedTab(tab);
          closeDialog('workspace');
        }}
      />
      {isChapterHistoryPlatform && (
        <BookshelfDialog
          open={isOpen('bookshelf')}
          onClose={() => closeDialog('bookshelf')}
          creatorLabEnabled={features.creatorLabV1}
          inspirationCardsEnabled
          entryMode
        />
      )}

      {notice && (
        <div className="desk-notice" role="status" aria-live="polite">
          {notice}
        </div>
      )}
    </div>
  );
}
