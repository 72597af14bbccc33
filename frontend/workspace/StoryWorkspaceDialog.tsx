// The creative workspace: outline, characters and plot cards of the open novel, saved as the writer types.
import { BookOpenText, Import, ListChecks, Pin, Plus, UsersRound } from 'lucide-react';
import { useEffect, useState } from 'react';
import { OUTLINE_TEXT_REFERENCE_ID, sendCreativeReference, type CreativeReferenceKind } from './creativeReference';
import { useI18n } from '../i18n/LanguageProvider';
import { getInterfaceLanguage, pickText } from '../i18n/language';
import { useLibraryStore } from '../store';
import { DialogHeader } from '../ui/DialogHeader';
import { ModalDialog } from '../ui/ModalDialog';
import type { WorkspaceTab } from '../deskContract';
import { applyDraftAdoption, DraftAdoptionDialog, draftFromChapterMemory, type CreativeDraft } from '../draftAdoption';
import { alertDialog } from '../ui/appDialogs';
import { CharactersTab } from './characters/CharactersTab';
import { importChapterDirectly, noMemoryMessage } from './chapterImport';
import { newCharacter, newOutlineBeat, newPlotCard } from './items';
import { BeatsList } from './outline/BeatsList';
import { OutlineBody, OutlineToolbar } from './outline/OutlineTab';
import type { OutlineView } from './outline/outlineActions';
import { PlotCardsTab } from './PlotCardsTab';
import { SavedFileReport, useSavedFileNotice } from './savedFileNotice';
import { IconButton, ToolButton } from '../ui/workspaceControls';
import { useCreativeData, useOpenNovelName, writeCreativeData } from './workspaceData';
import './workspace.css';

export interface StoryWorkspaceDialogProps {
  tab: WorkspaceTab | null;
  onTabChange: (tab: WorkspaceTab) => void;
  onClose: () => void;
  onPin: (tab: WorkspaceTab) => void;
  characterFieldsEnabled?: boolean;
  aiBridgeEnabled?: boolean;
  textOutlineEnabled?: boolean;
  mindMapEnabled?: boolean;
}

const tabTexts: Record<WorkspaceTab, { name: [string, string]; description: [string, string] }> = {
  outline: { name: ['故事大纲', 'Outline'], description: ['整理整部小说的主线、分章节点和伏笔。', 'Organize the main arc, chapter beats, and setups.'] },
  characters: { name: ['人物设定', 'Characters'], description: ['记录角色定位、性格、关系和补充笔记。', 'Track roles, traits, relationships, and notes.'] },
  plotCards: { name: ['剧情卡片', 'Plot Cards'], description: ['把待写剧情拆成可以勾选的小卡片。', 'Break upcoming scenes into checkable cards.'] },
};

const tabIcons = { outline: BookOpenText, characters: UsersRound, plotCards: ListChecks };
const tabOrder: WorkspaceTab[] = ['outline', 'characters', 'plotCards'];

/** Flushes the pending save; a failure stays visible as the save status. */
const flushQuietly = () => useLibraryStore.getState().flushCreativeData().catch(() => undefined);

export function StoryWorkspaceDialog({
  tab,
  onTabChange,
  onClose,
  onPin,
  characterFieldsEnabled = true,
  aiBridgeEnabled = true,
  textOutlineEnabled = false,
  mindMapEnabled = false,
}: StoryWorkspaceDialogProps) {
  const { language, t } = useI18n();
  const [savedNotice, reportSaved] = useSavedFileNotice(tab !== null);
  const data = useCreativeData();
  const novelName = useOpenNovelName();
  const chapters = useLibraryStore((state) => state.chapters);
  const currentChapterId = useLibraryStore((state) => state.currentChapterId);
  const saveStatus = useLibraryStore((state) => state.creativeSaveStatus);
  const saveError = useLibraryStore((state) => state.creativeError);
  const [view, setView] = useState<OutlineView>('text');
  const [draft, setDraft] = useState<CreativeDraft | null>(null);

  useEffect(() => {
    if (!mindMapEnabled) setView('text');
  }, [mindMapEnabled]);
  // The writing desk closing takes the workspace with it: what is pending is saved first.
  useEffect(() => () => void flushQuietly(), []);

  if (tab === null) return null;

  const close = () => void flushQuietly().then(onClose);
  const pin = () => {
    void flushQuietly();
    onPin(tab);
  };

  const sendToAi = (kind: CreativeReferenceKind, id: string, title: string) => {
    sendCreativeReference(kind, id, title);
    close();
  };
  const aiHandler = <Item,>(kind: CreativeReferenceKind, titleOf: (item: Item) => string, idOf: (item: Item) => string) =>
    aiBridgeEnabled ? (item: Item) => sendToAi(kind, idOf(item), titleOf(item)) : undefined;

  const add = () => {
    const language = getInterfaceLanguage();
    const current = useLibraryStore.getState();
    const { outline, characters, plotCards } = current.creativeData;
    if (tab === 'outline') writeCreativeData({ outline: [...outline, newOutlineBeat(outline.length, current.currentChapterId, language)] });
    if (tab === 'characters') writeCreativeData({ characters: [...characters, newCharacter(characters.length, language)] });
    if (tab === 'plotCards') writeCreativeData({ plotCards: [...plotCards, newPlotCard(plotCards.length, current.currentChapterId, language)] });
  };

  const importChapter = async () => {
    const current = useLibraryStore.getState();
    const chapter = current.chapters.find((entry) => entry.id === current.currentChapterId);
    if (!chapter) return;
    const language = getInterfaceLanguage();
    if (!aiBridgeEnabled) {
      const outcome = importChapterDirectly(current.creativeData, chapter, tab, language);
      if ('message' in outcome) await alertDialog(outcome.message);
      else current.updateCreativeData(outcome.data);
      return;
    }
    const full = draftFromChapterMemory(chapter);
    const kept: CreativeDraft = {
      outline: tab === 'outline' ? full.outline : [],
      characters: tab === 'characters' ? full.characters : [],
      plotCards: tab === 'plotCards' ? full.plotCards : [],
    };
    if (kept.outline.length + kept.characters.length + kept.plotCards.length === 0) {
      await alertDialog(noMemoryMessage(tab, language, true));
      return;
    }
    setDraft(kept);
  };

  const adopt = (ticked: Set<string>) => {
    if (!draft) return;
    const current = useLibraryStore.getState();
    current.updateCreativeData(applyDraftAdoption(current.creativeData, draft, ticked, current.currentChapterId).data);
    setDraft(null);
  };

  const counts: Record<WorkspaceTab, number> = {
    outline: textOutlineEnabled ? (data.outlineText.trim() === '' ? 0 : 1) : data.outline.length,
    characters: data.characters.length,
    plotCards: data.plotCards.length,
  };
  const status =
    saveStatus === 'saving'
      ? { text: pickText('正在保存…', 'Saving…', language), className: 'text-stone-500' }
      : saveStatus === 'error'
        ? { text: pickText('保存失败', 'Save failed', language), className: 'text-red-600' }
        : { text: pickText('已自动保存', 'Autosaved', language), className: 'text-emerald-600' };
  const textTab = tab === 'outline' && textOutlineEnabled;

  return (
    <ModalDialog label={pickText('创作资料', 'Story workspace', language)} onClose={close} backdropClassName="story-workspace-backdrop" panelClassName="story-workspace">
      <SavedFileReport.Provider value={reportSaved}>
        <DialogHeader
          size="compact"
          className="border-b border-stone-100 px-5 py-3"
          title={pickText('创作资料工作台', 'Story Workspace', language)}
          subtitle={pickText('当前小说独立保存 · 停止输入后自动保存', 'Saved separately for this novel · autosaves after typing', language)}
          close={{ label: pickText('关闭', 'Close', language), onClose: close }}
          actions={
            <>
              <span
                className={`story-workspace-status text-xs ${status.className}`}
                role="status"
                title={saveStatus === 'error' ? (saveError ?? undefined) : undefined}
              >
                {status.text}
              </span>
              <IconButton label={pickText('固定在写作区旁边', 'Pin beside the editor', language)} onClick={pin}>
                <Pin className="h-4 w-4" aria-hidden="true" />
              </IconButton>
            </>
          }
        />
        <div className="story-workspace-body">
          <nav className="story-workspace-tabs" aria-label={pickText('创作资料', 'Story workspace', language)}>
            {tabOrder.map((entry) => {
              const Icon = tabIcons[entry];
              const on = entry === tab;
              return (
                <button
                  key={entry}
                  type="button"
                  aria-pressed={on}
                  data-workspace-tab={entry}
                  className={`flex shrink-0 items-center gap-2 rounded-xl px-3 py-2 text-left text-sm ${on ? 'bg-saffel-100 font-medium text-ink' : 'text-stone-600 hover:bg-stone-100'}`}
                  onClick={() => onTabChange(entry)}
                >
                  <Icon className="h-4 w-4 shrink-0" aria-hidden="true" />
                  <span className="flex-1">{pickText(...tabTexts[entry].name, language)}</span>
                  <span className="rounded-full bg-white/70 px-1.5 text-xs tabular-nums text-stone-500" data-tab-count>
                    {counts[entry]}
                  </span>
                </button>
              );
            })}
            <p className="story-workspace-hint mt-3 px-1 text-xs leading-5 text-stone-500">
              {pickText(
                '大纲和剧情卡可关联具体章节。写作时点击右上角图钉，便能边看边写。',
                'Outline beats and plot cards can link to chapters. Use the pin to keep them visible while writing.',
                language,
              )}
            </p>
          </nav>
          <main className="story-workspace-main">
            <div className="story-workspace-toolbar">
              <div className="min-w-0 flex-1">
                <h3 className="font-semibold text-ink">{pickText(...tabTexts[tab].name, language)}</h3>
                {/* Where a file of the outline tab went, for a while in place of the tab's description. */}
                {savedNotice ? (
                  <p role="status" className="text-xs text-emerald-700" data-saved-file-notice="">
                    {t(savedNotice)}
                  </p>
                ) : (
                  <p className="text-xs text-stone-500">{pickText(...tabTexts[tab].description, language)}</p>
                )}
              </div>
              <div className="flex flex-wrap items-center gap-2">
                {textTab ? (
                  <OutlineToolbar
                    view={view}
                    mindMapEnabled={mindMapEnabled}
                    novelName={novelName}
                    onView={setView}
                    onImportChapter={() => void importChapter()}
                  />
                ) : (
                  <>
                    <ToolButton icon={Import} onClick={() => void importChapter()}>
                      {pickText('导入当前章', 'Import chapter', language)}
                    </ToolButton>
                    <ToolButton icon={Plus} primary onClick={add}>
                      {pickText('新增', 'Add', language)}
                    </ToolButton>
                  </>
                )}
              </div>
            </div>
            <div className={`story-workspace-content ${textTab && view === 'map' ? 'story-workspace-content-map' : ''}`}>
              {tab === 'outline' &&
                (textOutlineEnabled ? (
                  <OutlineBody
                    view={mindMapEnabled ? view : 'text'}
                    novelName={novelName}
                    chapters={chapters}
                    aiBridgeEnabled={aiBridgeEnabled}
                    onView={setView}
                    onReviewWithAi={() => sendToAi('outline', OUTLINE_TEXT_REFERENCE_ID, pickText('总体文字大纲', 'Full text outline', language))}
                  />
                ) : (
                  <BeatsList chapters={chapters} onAdd={add} onSendToAi={aiHandler('outline', (beat) => beat.title, (beat) => beat.id)} />
                ))}
              {tab === 'characters' && (
                <CharactersTab
                  characterFieldsEnabled={characterFieldsEnabled}
                  onAdd={add}
                  onSendToAi={aiHandler('character', (character) => character.name, (character) => character.id)}
                />
              )}
              {tab === 'plotCards' && (
                <PlotCardsTab chapters={chapters} onAdd={add} onSendToAi={aiHandler('plotCard', (card) => card.title, (card) => card.id)} />
              )}
            </div>
          </main>
        </div>
        <DraftAdoptionDialog
          draft={draft}
          creativeData={data}
          currentChapterId={currentChapterId}
          onClose={() => setDraft(null)}
          onApply={adopt}
        />
      </SavedFileReport.Provider>
    </ModalDialog>
  );
}
