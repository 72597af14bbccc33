// A chapter's story memory as a draft for the story workspace: its beats, its characters, and its
// event cards as plot cards that have already happened.
import type { Chapter } from '../../library/records';
import { CHARACTER_TEXT_FIELDS, type CreativeDraft } from './assistantReply';

const text = (value: unknown) => (typeof value === 'string' ? value : '');

export function draftFromStoryMemory(chapter: Pick<Chapter, 'outline' | 'eventCards'>): CreativeDraft {
  const beats = Array.isArray(chapter.outline) ? chapter.outline : [];
  const cards = Array.isArray(chapter.eventCards) ? chapter.eventCards : [];
  const names: string[] = [];
  for (const card of cards) {
    const name = text(card?.character).trim();
    if (name !== '' && !names.includes(name)) names.push(name);
  }
  return {
    outline: beats.map((beat) => ({ title: text(beat?.title), detail: text(beat?.detail) })),
    characters: names.map((name) => {
      const character = { name } as CreativeDraft['characters'][number];
      for (const field of CHARACTER_TEXT_FIELDS) character[field] = '';
      return character;
    }),
    plotCards: cards.map((card) => ({
      title: `${text(card?.character)} · ${text(card?.type)}`,
      detail: [text(card?.event), text(card?.impact)].filter((part) => part !== '').join('\n'),
      completed: true,
    })),
  };
}
