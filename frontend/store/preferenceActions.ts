// Library-wide actions: summaries, bookshelf, inspiration cards, goals, AI settings, proofreading terms, indent.
import { normalizeAiConfiguration } from '../model/aiConfiguration';
import { pickText } from '../i18n/language';
import { buildInspirationCard } from '../model/constructors';
import { makeRecordId, timeValue } from '../model/ids';
import { INSPIRATION_CARD_LIMIT, normalizeBookshelfPreferences } from '../model/normalize';
import { cutUtf16, trimWhitespace } from '../model/text';
import type { StoreContext } from './context';
import type { LibraryStoreActions } from './state';
import { readLibrarySummaries } from './summaries';

const PROOFREADING_TERM_LENGTH = 100;
const PROOFREADING_TERM_LIMIT = 500;

type PreferenceActions = Pick<
  LibraryStoreActions,
  | 'refreshLibrarySummaries'
  | 'updateBookshelfPreferences'
  | 'saveInspirationCard'
  | 'deleteInspirationCard'
  | 'updateWritingGoals'
  | 'updateAiModelMode'
  | 'updateAiConfiguration'
  | 'addProofreadingTerm'
  | 'removeProofreadingTerm'
  | 'updateParagraphIndent'
>;

export function preferenceActions(ctx: StoreContext): PreferenceActions {
  const { get, set } = ctx;
  const repository = () => ctx.repository();

  async function storeTerms(novelId: string, terms: string[]): Promise<void> {
    set({ proofreadingTermsByNovel: { ...get().proofreadingTermsByNovel, [novelId]: terms } });
    await (await repository()).saveProofreadingTerms(novelId, terms);
  }

  return {
    async refreshLibrarySummaries() {
      set({ librarySummaries: await readLibrarySummaries(ctx) });
    },

    async updateBookshelfPreferences(preferences) {
      const normalized = normalizeBookshelfPreferences(
        preferences,
        get().novels.map((novel) => novel.id),
      );
      await (await repository()).saveBookshelfPreferences(normalized);
      set({ bookshelfPreferences: normalized });
    },

    async saveInspirationCard(input) {
      const existing = input.id ? get().inspirationCards.find((card) => card.id === input.id) : undefined;
      // A card past the limit would be dropped silently the next time the library loads.
      if (!existing && get().inspirationCards.length >= INSPIRATION_CARD_LIMIT) {
        throw new Error(
          pickText(
            `灵感卡已达到 ${INSPIRATION_CARD_LIMIT} 张的上限，请先删除不再需要的灵感卡。`,
            `You have reached the limit of ${INSPIRATION_CARD_LIMIT} inspiration cards. Delete some you no longer need first.`,
          ),
        );
      }
      const card = buildInspirationCard(
        existing?.id ?? makeRecordId('inspiration'),
        input.title,
        input.content,
        existing?.createdAt ?? null,
      );
      await (await repository()).saveInspirationCard(card);
      const inspirationCards = [card, ...get().inspirationCards.filter((stored) => stored.id !== card.id)].sort(
        (a, b) => timeValue(b.updatedAt) - timeValue(a.updatedAt),
      );
      set({ inspirationCards });
      return card;
    },

    async deleteInspirationCard(cardId) {
      await (await repository()).deleteInspirationCard(cardId);
      set({ inspirationCards: get().inspirationCards.filter((card) => card.id !== cardId) });
    },

    async updateWritingGoals(dailyWordGoal, monthlyWordGoal) {
      set({ dailyWordGoal, monthlyWordGoal });
      await (await repository()).saveWritingGoals(dailyWordGoal, monthlyWordGoal);
    },

    async updateAiModelMode(mode) {
      const aiModelMode = mode === 'pro' ? 'pro' : 'balanced';
      ctx.services.ai.applyAiModelMode(aiModelMode);
      set({ aiModelMode });
      await (await repository()).saveAiModelMode(aiModelMode);
    },

    async updateAiConfiguration(value) {
      const aiConfiguration = normalizeAiConfiguration(value);
      ctx.services.ai.applyAiConfiguration(aiConfiguration);
      set({ aiConfiguration });
      await (await repository()).saveAiConfiguration(aiConfiguration);
    },

    async addProofreadingTerm(term) {
      const novelId = get().currentNovelId;
      if (novelId === null) return;
      const trimmed = cutUtf16(trimWhitespace(String(term ?? '')), PROOFREADING_TERM_LENGTH);
      const terms = get().proofreadingTermsByNovel[novelId] ?? [];
      if (trimmed === '' || terms.includes(trimmed) || terms.length >= PROOFREADING_TERM_LIMIT) return;
      await storeTerms(novelId, [...terms, trimmed]);
    },

    async removeProofreadingTerm(term) {
      const novelId = get().currentNovelId;
      if (novelId === null) return;
      const terms = get().proofreadingTermsByNovel[novelId] ?? [];
      const kept = terms.filter((stored) => stored !== term);
      if (kept.length === terms.length) return;
      await storeTerms(novelId, kept);
    },

    async updateParagraphIndent(novelId, enabled) {
      if (!get().novels.some((novel) => novel.id === novelId)) return;
      await (await repository()).saveParagraphIndent(novelId, enabled);
      set({ paragraphIndentByNovel: { ...get().paragraphIndentByNovel, [novelId]: enabled } });
    },
  };
}
