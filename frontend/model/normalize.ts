// Reading rules: bring records read from storage into shape. They never fail; a missing,
// unreadable or out-of-range value takes its default.
import { normalizeAiHistory } from './aiHistory';
import { outlineBeatsToText } from './outlineText';
import { emptyCreativeData, INSPIRATION_CONTENT_LENGTH } from './constructors';
import { makeRecordId, nowIso, normalizeIsoTime, timeValue } from './ids';
import { defaultInspirationTitle, INSPIRATION_TITLE_LENGTH } from './names';
import type {
  BookshelfPreferences,
  Chapter,
  CharacterCustomField,
  CreativeData,
  InspirationCard,
  MindMapNode,
  MindMapNodeKind,
  Novel,
  OutlineBeat,
  StoryCharacter,
} from './records';
import { cutUtf16, isBlank, trimWhitespace } from './text';

export const INSPIRATION_CARD_LIMIT = 1000;
export const OUTLINE_TEXT_LENGTH = 200000;
export const PINNED_NOVEL_LIMIT = 50;

type Stored = Record<string, unknown>;

export function isStoredObject(value: unknown): value is Stored {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function objectOf(value: unknown): Stored {
  return isStoredObject(value) ? value : {};
}

function listOf(value: unknown): unknown[] {
  return Array.isArray(value) ? value : [];
}

/** A stored value as text: texts stay, numbers and the like are written out, nothing becomes empty. */
function textOf(value: unknown): string {
  if (typeof value === 'string') return value;
  return value === null || value === undefined ? '' : String(value);
}

export function normalizeNovel(stored: unknown): Novel {
  const novel = objectOf(stored);
  const cover = novel.coverImage;
  return {
    ...(novel as unknown as Novel),
    coverImage: typeof cover === 'string' && cover.startsWith('data:image/') ? cover : null,
    projectType: novel.projectType === 'shortStory' ? 'shortStory' : 'novel',
  };
}

export function normalizeChapter(stored: unknown, novelId: string): Chapter {
  const chapter = objectOf(stored);
  return {
    ...(chapter as unknown as Chapter),
    novelId: typeof chapter.novelId === 'string' && chapter.novelId !== '' ? chapter.novelId : novelId,
    review: (chapter.review ?? null) as Chapter['review'],
    reviewedAt: (chapter.reviewedAt ?? null) as Chapter['reviewedAt'],
    analysisUpdatedAt: (chapter.analysisUpdatedAt ?? null) as Chapter['analysisUpdatedAt'],
    outline: Array.isArray(chapter.outline) ? (chapter.outline as Chapter['outline']) : [],
    eventCards: Array.isArray(chapter.eventCards) ? (chapter.eventCards as Chapter['eventCards']) : [],
    analysisSignature: typeof chapter.analysisSignature === 'string' ? chapter.analysisSignature : '',
    aiHistory: normalizeAiHistory(chapter.aiHistory),
  };
}

const mindMapNodeKinds: readonly MindMapNodeKind[] = ['main', 'branch', 'foreshadow', 'turn', 'ending'];

function normalizeMindMapNode(stored: Stored, position: number): MindMapNode {
  const node: Stored = {
    ...stored,
    parentId: stored.parentId ?? null,
    nodeKind: mindMapNodeKinds.includes(stored.nodeKind as MindMapNodeKind) ? stored.nodeKind : 'main',
    collapsed: stored.collapsed === true,
    position,
  };
  const place = objectOf(stored.mapPosition);
  if (typeof place.x === 'number' && Number.isFinite(place.x) && typeof place.y === 'number' && Number.isFinite(place.y)) {
    node.mapPosition = { x: place.x, y: place.y };
  } else {
    delete node.mapPosition;
  }
  return node as unknown as MindMapNode;
}

function normalizeCustomField(stored: unknown, position: number): CharacterCustomField {
  const field = objectOf(stored);
  const id = field.id === null || field.id === undefined || field.id === '' ? makeRecordId('field') : textOf(field.id);
  return { id, label: textOf(field.label), value: textOf(field.value), position };
}

function normalizeStoryCharacter(stored: unknown, index: number): StoryCharacter {
  const character = objectOf(stored);
  return {
    ...(character as unknown as StoryCharacter),
    role: textOf(character.role),
    age: textOf(character.age),
    identity: textOf(character.identity),
    appearance: textOf(character.appearance),
    clothingStyle: textOf(character.clothingStyle),
    traits: textOf(character.traits),
    motivation: textOf(character.motivation),
    relationships: textOf(character.relationships),
    notes: textOf(character.notes),
    customFields: listOf(character.customFields).map(normalizeCustomField),
    position: index,
  };
}

export function normalizeCreativeData(stored: unknown, novelId: string): CreativeData {
  if (!isStoredObject(stored)) return emptyCreativeData(novelId);
  const outline = listOf(stored.outline)
    .filter(isStoredObject)
    .map((beat, position) => ({ ...beat, position }) as unknown as OutlineBeat);
  const mindMapNodes = listOf(stored.mindMapNodes).filter(isStoredObject).map(normalizeMindMapNode);
  return {
    ...(stored as unknown as CreativeData),
    novelId,
    outline,
    mindMapNodes,
    outlineText:
      typeof stored.outlineText === 'string'
        ? cutUtf16(stored.outlineText, OUTLINE_TEXT_LENGTH)
        : outlineBeatsToText(outline),
    characters: listOf(stored.characters).map(normalizeStoryCharacter),
    plotCards: listOf(stored.plotCards) as CreativeData['plotCards'],
    updatedAt: typeof stored.updatedAt === 'string' ? stored.updatedAt : nowIso(),
  };
}

const inspirationIdPattern = /^[A-Za-z0-9._:-]+$/;

function normalizeInspirationCard(stored: unknown, index: number): InspirationCard | null {
  if (!isStoredObject(stored)) return null;
  const storedId = cutUtf16(trimWhitespace(textOf(stored.id)), 160);
  const id = storedId !== '' && inspirationIdPattern.test(storedId) ? storedId : `inspiration-legacy-${index}`;
  const content = typeof stored.content === 'string' ? cutUtf16(stored.content, INSPIRATION_CONTENT_LENGTH) : '';
  const storedTitle = typeof stored.title === 'string' ? stored.title : '';
  if (isBlank(storedTitle) && isBlank(content)) return null;
  const title = isBlank(storedTitle)
    ? defaultInspirationTitle(content, 'zh-CN')
    : cutUtf16(trimWhitespace(storedTitle), INSPIRATION_TITLE_LENGTH);
  const createdAt = normalizeIsoTime(stored.createdAt, nowIso());
  return { id, title, content, createdAt, updatedAt: normalizeIsoTime(stored.updatedAt, createdAt) };
}

/** First of each id, the first 1,000 of the stored list, newest first. */
export function normalizeInspirationCards(stored: unknown): InspirationCard[] {
  if (!Array.isArray(stored)) return [];
  const seen = new Set<string>();
  const cards: InspirationCard[] = [];
  stored.forEach((value, index) => {
    const card = normalizeInspirationCard(value, index);
    if (!card || seen.has(card.id)) return;
    seen.add(card.id);
    cards.push(card);
  });
  return cards
    .slice(0, INSPIRATION_CARD_LIMIT)
    .sort((a, b) => timeValue(b.updatedAt) - timeValue(a.updatedAt));
}

const pinnedIdPattern = /^[A-Za-z0-9_-]{1,180}$/;

export function defaultBookshelfPreferences(): BookshelfPreferences {
  return { pinnedNovelIds: [], sortMode: 'recent' };
}

export function normalizeBookshelfPreferences(stored: unknown, knownNovelIds?: Iterable<string>): BookshelfPreferences {
  const value = objectOf(stored);
  const known = knownNovelIds === undefined ? null : new Set(knownNovelIds);
  const pinned: string[] = [];
  for (const element of listOf(value.pinnedNovelIds)) {
    const id = trimWhitespace(element === null || element === undefined || element === false ? '' : String(element));
    if (!pinnedIdPattern.test(id) || (known && !known.has(id)) || pinned.includes(id)) continue;
    pinned.push(id);
    if (pinned.length === PINNED_NOVEL_LIMIT) break;
  }
  const sortMode = value.sortMode === 'created' || value.sortMode === 'name' ? value.sortMode : 'recent';
  return { pinnedNovelIds: pinned, sortMode };
}
