// Which story-workspace items go along with an assistant request, and the text they become.
import type { InterfaceLanguage } from '../../i18n/language';
import type { Chapter, CreativeData } from '../../model/records';
import { plainText, removeWhitespace } from '../../model/text';
import { OUTLINE_TEXT_NAME, promptTexts } from './promptTexts';
import { cutUtf16 } from './textCuts';

export type ContextReferenceKind = 'outline' | 'character' | 'plotCard';

export interface ContextReference {
  kind: ContextReferenceKind;
  id: string;
}

/** Stands for the whole text outline. */
export const OUTLINE_TEXT_ID = 'outline-text';

const AUTOMATIC_OUTLINE = 8;
const AUTOMATIC_CHARACTERS = 6;
const AUTOMATIC_PLOT_CARDS = 8;
const CONTEXT_BEATS = 12;
const CONTEXT_CHARACTERS = 10;
const CONTEXT_PLOT_CARDS = 12;
const CONTEXT_OUTLINE_TEXT = 6000;
const CONTEXT_LENGTH = 8000;

export const referenceIdentity = (reference: ContextReference) => `${reference.kind}:${reference.id}`;

/** Trimmed, every white space removed, lower-cased: two texts match when these are equal. */
export function matchKey(text: unknown): string {
  return removeWhitespace(typeof text === 'string' ? text : '').toLowerCase();
}

const hasOutlineText = (data: CreativeData) => data.outlineText.trim() !== '';

export function listContextReferences(data: CreativeData): ContextReference[] {
  return [
    ...(hasOutlineText(data) ? [{ kind: 'outline' as const, id: OUTLINE_TEXT_ID }] : []),
    ...data.outline.map((beat) => ({ kind: 'outline' as const, id: beat.id })),
    ...data.characters.map((character) => ({ kind: 'character' as const, id: character.id })),
    ...data.plotCards.map((card) => ({ kind: 'plotCard' as const, id: card.id })),
  ];
}

function withoutRepeats(references: ContextReference[]): ContextReference[] {
  const seen = new Set<string>();
  return references.filter((reference) => {
    const identity = referenceIdentity(reference);
    if (seen.has(identity)) return false;
    seen.add(identity);
    return true;
  });
}

export function pickContextReferences(data: CreativeData, chapter: Pick<Chapter, 'id' | 'content' | 'eventCards'> | null | undefined): ContextReference[] {
  if (!chapter) return [];
  const picked: ContextReference[] = [];
  const forThisChapter = (chapterId: string | null) => chapterId === null || chapterId === undefined || chapterId === chapter.id;

  let outlineCount = 0;
  if (hasOutlineText(data)) {
    picked.push({ kind: 'outline', id: OUTLINE_TEXT_ID });
    outlineCount += 1;
  }
  for (const beat of data.outline) {
    if (outlineCount >= AUTOMATIC_OUTLINE) break;
    if (!forThisChapter(beat.chapterId)) continue;
    picked.push({ kind: 'outline', id: beat.id });
    outlineCount += 1;
  }

  const chapterKey = matchKey(plainText(chapter.content));
  const eventNames = new Set((Array.isArray(chapter.eventCards) ? chapter.eventCards : []).map((card) => matchKey(card?.character)));
  let characterCount = 0;
  for (const character of data.characters) {
    if (characterCount >= AUTOMATIC_CHARACTERS) break;
    const name = matchKey(character.name);
    if (name === '' || !(chapterKey.includes(name) || eventNames.has(name))) continue;
    picked.push({ kind: 'character', id: character.id });
    characterCount += 1;
  }

  let cardCount = 0;
  for (const card of data.plotCards) {
    if (cardCount >= AUTOMATIC_PLOT_CARDS) break;
    if (card.completed || !forThisChapter(card.chapterId)) continue;
    picked.push({ kind: 'plotCard', id: card.id });
    cardCount += 1;
  }
  return withoutRepeats(picked);
}

export function countContextReferences(references: readonly ContextReference[]): { outline: number; characters: number; plotCards: number } {
  return {
    outline: references.filter((reference) => reference.kind === 'outline').length,
    characters: references.filter((reference) => reference.kind === 'character').length,
    plotCards: references.filter((reference) => reference.kind === 'plotCard').length,
  };
}

export function contextReferenceName(data: CreativeData, reference: ContextReference): string {
  if (reference.kind === 'outline') {
    if (reference.id === OUTLINE_TEXT_ID) return hasOutlineText(data) ? OUTLINE_TEXT_NAME : '';
    return data.outline.find((beat) => beat.id === reference.id)?.title ?? '';
  }
  if (reference.kind === 'character') return data.characters.find((character) => character.id === reference.id)?.name ?? '';
  return data.plotCards.find((card) => card.id === reference.id)?.title ?? '';
}

export function buildWorkspaceContext(data: CreativeData, references: readonly ContextReference[], language?: InterfaceLanguage): string {
  const texts = promptTexts(language).workspace;
  const chosen = new Set(references.map(referenceIdentity));
  const isChosen = (kind: ContextReferenceKind, id: string) => chosen.has(`${kind}:${id}`);

  const outlineText = isChosen('outline', OUTLINE_TEXT_ID) && hasOutlineText(data) ? data.outlineText : '';
  const beats = data.outline.filter((beat) => isChosen('outline', beat.id)).slice(0, CONTEXT_BEATS);
  const characters = data.characters.filter((character) => isChosen('character', character.id)).slice(0, CONTEXT_CHARACTERS);
  const cards = data.plotCards.filter((card) => isChosen('plotCard', card.id)).slice(0, CONTEXT_PLOT_CARDS);
  if (outlineText === '' && beats.length === 0 && characters.length === 0 && cards.length === 0) return '';

  const lines = [texts.opening];
  if (outlineText !== '') lines.push(texts.outlineTextHeader, cutUtf16(outlineText, CONTEXT_OUTLINE_TEXT));
  if (beats.length > 0) lines.push(texts.beatsHeader, ...beats.map((beat) => `- ${beat.title}: ${beat.detail}`));
  if (characters.length > 0) {
    lines.push(
      texts.charactersHeader,
      ...characters.map((character) => {
        const facts = [character.role, character.identity, character.traits, character.motivation, character.relationships].filter(
          (fact) => typeof fact === 'string' && fact !== '',
        );
        return `- ${character.name}: ${facts.join('；')}`;
      }),
    );
  }
  if (cards.length > 0) lines.push(texts.plotCardsHeader, ...cards.map((card) => `- ${card.title}: ${card.detail}`));
  return cutUtf16(lines.join('\n'), CONTEXT_LENGTH);
}
