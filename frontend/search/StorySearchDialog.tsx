// The story search dialog: keyword search over the open novel, and the AI story search beside it.
import { useEffect, useId } from 'react';
import { REVEAL_SEARCH_MATCH_EVENT, type RevealSearchMatchDetail } from '../editor';
import { useI18n } from '../i18n/LanguageProvider';
import { TabButton } from '../ui/DialogControls';
import { DialogHeader } from '../ui/DialogHeader';
import { ModalPanel } from '../ui/ModalPanel';
import { useLibraryStore } from '../store';
import { isBlank } from '../model/text';
import { KeywordSearchTab } from './KeywordSearchTab';
import { useStorySearchState, type StorySearchTab } from './storySearchState';
import { noAiStorySearchTab, type AiStorySearchTabView } from './storySearchTabs';

const REVEAL_DELAY_MS = 100;

export interface StorySearchDialogProps {
  open: boolean;
  onClose: () => void;
  /** The AI story search tab, where the build has AI. */
  AiTab?: AiStorySearchTabView;
}

export function StorySearchDialog({ open, onClose, AiTab = noAiStorySearchTab }: StorySearchDialogProps) {
  const currentNovelId = useLibraryStore((state) => state.currentNovelId);
  const followNovel = useStorySearchState((state) => state.followNovel);
  // Also while closed: a query of another novel is not shown the next time.
  useEffect(() => followNovel(currentNovelId), [currentNovelId, followNovel]);
  if (!open) return null;
  return <OpenStorySearch onClose={onClose} AiTab={AiTab} />;
}

function OpenStorySearch({ onClose, AiTab }: { onClose: () => void; AiTab: AiStorySearchTabView }) {
  const { t } = useI18n();
  const titleId = useId();
  const chapters = useLibraryStore((state) => state.chapters);
  const currentChapterId = useLibraryStore((state) => state.currentChapterId);
  const novelName = useLibraryStore((state) => state.novels.find((novel) => novel.id === state.currentNovelId)?.name);
  const { tab, query, setTab, setQuery, updateAi } = useStorySearchState();

  useEffect(() => updateAi({ error: null }), [updateAi]);

  /** Opens the chapter, closes the dialog and, for a query, asks the editor to show the match. */
  const jump = async (chapterId: string, withQuery: string | null) => {
    await useLibraryStore.getState().selectChapter(chapterId);
    onClose();
    if (withQuery === null || isBlank(withQuery)) return;
    setTimeout(() => {
      window.dispatchEvent(
        new CustomEvent<RevealSearchMatchDetail>(REVEAL_SEARCH_MATCH_EVENT, { detail: { chapterId, query: withQuery } }),
      );
    }, REVEAL_DELAY_MS);
  };

  const tabButton = (value: StorySearchTab, label: string) => (
    <TabButton selected={tab === value} onSelect={() => setTab(value)}>
      {label}
    </TabButton>
  );

  return (
    <ModalPanel labelledBy={titleId} onClose={onClose} className="max-w-[940px]" style={{ height: 'min(760px, 90vh)' }}>
      <DialogHeader
        className="border-b border-stone-200 px-6 pb-3 pt-5"
        title={t('search.title')}
        titleId={titleId}
        subtitle={t('search.subtitle', { novel: novelName ?? t('common.currentNovel'), count: chapters.length })}
        close={{ label: t('search.close'), onClose }}
      />
      <div role="tablist" className="flex gap-1 border-b border-stone-100 px-6 py-2">
        {tabButton('keyword', t('search.keywordTab'))}
        {tabButton('ai', t('search.aiTab'))}
      </div>
      {tab === 'keyword' ? (
        <KeywordSearchTab
          chapters={chapters}
          currentChapterId={currentChapterId}
          query={query}
          onQueryChange={setQuery}
          onOpenChapter={(chapterId) => void jump(chapterId, query)}
        />
      ) : (
        <AiTab chapters={chapters} onJump={(chapterId) => void jump(chapterId, null)} />
      )}
    </ModalPanel>
  );
}
