import type { StoryCharacter } from './records';

/** The nine character fields, in the order they are listed, compared and merged everywhere. */
export const characterFieldNames = [
  'role',
  'age',
  'identity',
  'appearance',
  'clothingStyle',
  'traits',
  'motivation',
  'relationships',
  'notes',
] as const;

export type CharacterFieldName = (typeof characterFieldNames)[number];

export type CharacterFields = Pick<StoryCharacter, CharacterFieldName>;

export function emptyCharacterFields(): CharacterFields {
  return { role: '', age: '', identity: '', appearance: '', clothingStyle: '', traits: '', motivation: '', relationships: '', notes: '' };
}
