// New workspace items, moving and deleting them; after every change `position` is the item's index.
import { pickText, type InterfaceLanguage } from '../i18n/language';
import type { CharacterCustomField, OutlineBeat, PlotCard, StoryCharacter } from '../model/records';
import { emptyCharacterFields } from '../model/characterFields';
import { makeItemId } from '../model/itemIds';

export const CUSTOM_FIELD_LIMIT = 20;
export const CUSTOM_FIELD_LABEL_LENGTH = 20;
export const CUSTOM_FIELD_VALUE_LENGTH = 2000;

interface Positioned {
  position: number;
}

export function renumber<Item extends Positioned>(items: readonly Item[]): Item[] {
  return items.map((item, position) => (item.position === position ? item : { ...item, position }));
}

/** The item swapped with its neighbour (-1 up, +1 down); unchanged at either end. */
export function moveItem<Item extends Positioned>(items: readonly Item[], index: number, step: -1 | 1): Item[] {
  const target = index + step;
  if (index < 0 || index >= items.length || target < 0 || target >= items.length) return [...items];
  const moved = [...items];
  moved[index] = items[target]!;
  moved[target] = items[index]!;
  return renumber(moved);
}

export function removeItem<Item extends Positioned & { id: string }>(items: readonly Item[], id: string): Item[] {
  return renumber(items.filter((item) => item.id !== id));
}

export function replaceItem<Item extends { id: string }>(items: readonly Item[], id: string, change: Partial<Item>): Item[] {
  return items.map((item) => (item.id === id ? { ...item, ...change } : item));
}

export function newOutlineBeat(count: number, chapterId: string | null, language: InterfaceLanguage): OutlineBeat {
  return { id: makeItemId('outline', 6), title: pickText('新的大纲节点', 'New outline beat', language), detail: '', chapterId, position: count };
}

export function newCharacter(count: number, language: InterfaceLanguage): StoryCharacter {
  return {
    id: makeItemId('character', 6),
    name: pickText('未命名人物', 'Unnamed character', language),
    ...emptyCharacterFields(),
    customFields: [],
    position: count,
  };
}

export function newPlotCard(count: number, chapterId: string | null, language: InterfaceLanguage): PlotCard {
  return { id: makeItemId('plot', 6), title: pickText('新的剧情点', 'New plot beat', language), detail: '', chapterId, completed: false, position: count };
}

export function defaultFieldLabel(language: InterfaceLanguage): string {
  return pickText('自定义栏目', 'Custom field', language);
}

/** The character's fields with one more custom field, or the same list at the limit of 20. */
export function addCustomField(fields: readonly CharacterCustomField[], language: InterfaceLanguage): CharacterCustomField[] {
  if (fields.length >= CUSTOM_FIELD_LIMIT) return [...fields];
  return [...fields, { id: makeItemId('character-field', 6), label: defaultFieldLabel(language), value: '', position: fields.length }];
}

/** What a blank title or name becomes when its input loses focus. */
export function titleOrDefault(value: string, fallback: string): string {
  return value.trim() === '' ? fallback : value;
}
