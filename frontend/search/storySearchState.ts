// What the story search dialog keeps while it is closed, so reopening shows the last search.
import { create } from 'zustand';

export type StorySearchTab = 'keyword' | 'ai';

interface AiStorySearchState {
  question: string;
  answer: string;
  error: string | null;
  /** The host's or the provider's own words under the error, folded. */
  errorDetail: string;
  busy: boolean;
}

export interface StorySearchState {
  tab: StorySearchTab;
  query: string;
  ai: AiStorySearchState;
  /** The novel the query and the AI tab's texts belong to. */
  novelId: string | null;
  setTab(tab: StorySearchTab): void;
  setQuery(query: string): void;
  updateAi(change: Partial<AiStorySearchState>): void;
  /** Another novel is open: its query, question, answer and error start empty; the tab stays. */
  followNovel(novelId: string | null): void;
}

const emptyAi: AiStorySearchState = { question: '', answer: '', error: null, errorDetail: '', busy: false };

export const useStorySearchState = create<StorySearchState>()((set, get) => ({
  tab: 'keyword',
  query: '',
  ai: emptyAi,
  novelId: null,
  setTab: (tab) => set({ tab }),
  setQuery: (query) => set({ query }),
  updateAi: (change) => set({ ai: { ...get().ai, ...change } }),
  followNovel: (novelId) => {
    if (get().novelId === novelId) return;
    set({ novelId, query: '', ai: { ...get().ai, question: '', answer: '', error: null, errorDetail: '' } });
  },
}));
