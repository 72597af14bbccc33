// Structured suggestions adopted item by item: nothing existing is overwritten, a namesake only
// receives values in its blank fields, and adopted text is never cut to fit the text outline.
import { pickText, type InterfaceLanguage } from '../i18n/language';
import { OUTLINE_TEXT_LENGTH } from '../model/normalize';
import type { Chapter, CreativeData, OutlineBeat, PlotCard, StoryCharacter } from '../model/records';
import { characterFieldNames, emptyCharacterFields, type CharacterFields } from '../model/characterFields';
import { makeItemId } from '../model/itemIds';

export interface CreativeDraft {
  outline: { title: string; detail: string }[];
  characters: ({ name: string } & CharacterFields)[];
  plotCards: { title: string; detail: string; completed: boolean }[];
}

export type AdoptionKind = 'outline' | 'characters' | 'plotCards';
type AdoptionState = 'new' | 'merge' | 'duplicate';

export interface AdoptionItem {
  key: string;
  kind: AdoptionKind;
  title: string;
  detail: string;
  state: AdoptionState;
}

export interface AdoptionResult {
  data: CreativeData;
  /** `overLimit`: ticked beats left out whole because their text would not fit the text outline. */
  report: { added: number; merged: number; overLimit: number };
}

const text = (value: unknown) => (typeof value === 'string' ? value : '');

/** Whitespace removed, lower-cased: two texts match when these are equal. */
function matchForm(value: unknown): string {
  return text(value).replace(/\s+/g, '').toLowerCase();
}

const matches = (a: unknown, b: unknown) => matchForm(a) === matchForm(b);
const isBlankValue = (value: unknown) => text(value).trim() === '';

function sameItem(a: { title: unknown; detail: unknown }, b: { title: unknown; detail: unknown }): boolean {
  return matches(a.title, b.title) && matches(a.detail, b.detail);
}

const itemKey = (kind: AdoptionKind, index: number) => `${kind}:${index}`;

function fillsBlankField(existing: StoryCharacter, draft: CharacterFields): boolean {
  return characterFieldNames.some((field) => isBlankValue(existing[field]) && !isBlankValue(draft[field]));
}

export function planDraftAdoption(
  data: CreativeData,
  draft: CreativeDraft,
  chapterId: string | null,
  language: InterfaceLanguage,
): AdoptionItem[] {
  const beats = draft.outline.map((beat, index): AdoptionItem => ({
    key: itemKey('outline', index),
    kind: 'outline',
    title: text(beat.title),
    detail: text(beat.detail),
    state: data.outline.some((existing) => sameItem(existing, beat)) ? 'duplicate' : 'new',
  }));
  const characters = draft.characters.map((character, index): AdoptionItem => {
    const namesake = data.characters.find((existing) => matches(existing.name, character.name));
    const state: AdoptionState = !namesake ? 'new' : fillsBlankField(namesake, character) ? 'merge' : 'duplicate';
    const detail =
      state === 'merge'
        ? pickText('已有人物：只补充空白字段，不覆盖原内容。', 'Existing character: only blank fields will be filled.', language)
        : [character.role, character.identity, character.traits].map(text).filter((value) => value !== '').join(' · ');
    return { key: itemKey('characters', index), kind: 'characters', title: text(character.name), detail, state };
  });
  const plotCards = draft.plotCards.map((card, index): AdoptionItem => ({
    key: itemKey('plotCards', index),
    kind: 'plotCards',
    title: text(card.title),
    detail: text(card.detail),
    state: data.plotCards.some((existing) => sameItem(existing, card) && (existing.chapterId ?? null) === chapterId)
      ? 'duplicate'
      : 'new',
  }));
  return [...beats, ...characters, ...plotCards];
}

export function applyDraftAdoption(
  data: CreativeData,
  draft: CreativeDraft,
  ticked: ReadonlySet<string>,
  chapterId: string | null,
): AdoptionResult {
  const outline: OutlineBeat[] = [...data.outline];
  const characters: StoryCharacter[] = [...data.characters];
  const plotCards: PlotCard[] = [...data.plotCards];
  let outlineText = text(data.outlineText).trim();
  let added = 0;
  let merged = 0;
  let overLimit = 0;

  draft.outline.forEach((beat, index) => {
    if (!ticked.has(itemKey('outline', index)) || outline.some((existing) => sameItem(existing, beat))) return;
    const title = text(beat.title);
    const detail = text(beat.detail);
    const block = `## ${title}\n${detail}`.trim();
    const grown = outlineText === '' ? block : `${outlineText}\n\n${block}`;
    // The store cuts a longer text outline; a beat that does not fit whole is left out and counted.
    if (grown.length > OUTLINE_TEXT_LENGTH) {
      overLimit += 1;
      return;
    }
    outline.push({ id: makeItemId('outline', 7), title, detail, chapterId, position: outline.length });
    outlineText = grown;
    added += 1;
  });

  draft.characters.forEach((character, index) => {
    if (!ticked.has(itemKey('characters', index))) return;
    const at = characters.findIndex((existing) => matches(existing.name, character.name));
    if (at === -1) {
      const fields = emptyCharacterFields();
      for (const field of characterFieldNames) fields[field] = text(character[field]);
      characters.push({
        id: makeItemId('character', 7),
        name: text(character.name),
        ...fields,
        customFields: [],
        position: characters.length,
      });
      added += 1;
      return;
    }
    const filled: StoryCharacter = { ...characters[at]! };
    let changed = false;
    for (const field of characterFieldNames) {
      if (isBlankValue(filled[field]) && !isBlankValue(character[field])) {
        filled[field] = text(character[field]).trim();
        changed = true;
      }
    }
    if (changed) {
      characters[at] = filled;
      merged += 1;
    }
  });

  draft.plotCards.forEach((card, index) => {
    if (!ticked.has(itemKey('plotCards', index))) return;
    if (plotCards.some((existing) => sameItem(existing, card) && (existing.chapterId ?? null) === chapterId)) return;
    plotCards.push({
      id: makeItemId('plot', 7),
      title: text(card.title),
      detail: text(card.detail),
      chapterId,
      completed: card.completed === true,
      position: plotCards.length,
    });
    added += 1;
  });

  return { data: { ...data, outline, characters, plotCards, outlineText }, report: { added, merged, overLimit } };
}

const outlineLimit = OUTLINE_TEXT_LENGTH.toLocaleString('en-US');

/** Before adopting: `count` ticked beats would not fit the text outline. */
export function outlineLimitWarning(count: number, language?: InterfaceLanguage): string {
  return pickText(
    `文字大纲最多 ${outlineLimit} 字符：勾选的大纲中有 ${count} 条放不下，不会被采用。`,
    `The text outline holds at most ${outlineLimit} characters: ${count} ticked outline item(s) do not fit and will not be adopted.`,
    language,
  );
}

/** After adopting: `count` ticked beats were left out. */
export function outlineLimitNotice(count: number, language?: InterfaceLanguage): string {
  return pickText(
    `文字大纲已到 ${outlineLimit} 字符上限，${count} 条大纲没有采用。`,
    `The text outline reached its ${outlineLimit}-character limit; ${count} outline item(s) were not adopted.`,
    language,
  );
}

// The assistant's names for the same two steps: the adopt preview, and the merge it leads to.
export { planDraftAdoption as previewDraft, applyDraftAdoption as mergeDraft };

/** A stored list, or none: story memory comes from the model and may be anything. */
function listOf<Item>(value: readonly Item[] | null | undefined): readonly Item[] {
  return Array.isArray(value) ? value : [];
}

/** The distinct trimmed non-empty character names of the event cards, in order of first appearance. */
export function eventCardNames(chapter: Pick<Chapter, 'eventCards'>): string[] {
  const names: string[] = [];
  for (const card of listOf(chapter.eventCards)) {
    const name = text(card?.character).trim();
    if (name !== '' && !names.includes(name)) names.push(name);
  }
  return names;
}

/** A plot card's title and detail made from an event card. */
export function plotCardFromEvent(card: { character?: unknown; type?: unknown; event?: unknown; impact?: unknown }) {
  return { title: `${text(card.character)} · ${text(card.type)}`, event: text(card.event), impact: text(card.impact) };
}

export function draftFromChapterMemory(chapter: Pick<Chapter, 'outline' | 'eventCards'>): CreativeDraft {
  return {
    outline: listOf(chapter.outline).map((beat) => ({ title: text(beat?.title), detail: text(beat?.detail) })),
    characters: eventCardNames(chapter).map((name) => ({ name, ...emptyCharacterFields() })),
    plotCards: listOf(chapter.eventCards).map((card) => {
      const { title, event, impact } = plotCardFromEvent(card ?? {});
      return { title, detail: [event, impact].filter((part) => part !== '').join('\n'), completed: true };
    }),
  };
}
