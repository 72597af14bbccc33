// The naming requests: six titles for a work, drawn from its outline, characters and summaries, and
// six names for a character, drawn from its card and avoiding the other characters' names.
import type { Chapter, CreativeData, StoryCharacter } from '../../model/records';
import { requestAi } from '../aiRequest';
import { aiErrorMessage } from '../aiErrors';
import { promptTexts } from '../prompts/promptTexts';
import { cutUtf16 } from '../prompts/textCuts';
import { parseNameList } from './nameList';

const text = (value: unknown) => (typeof value === 'string' ? value : '');

export interface TitleMaterial {
  outline: string;
  characters: string;
  summaries: string;
}

export const emptyTitleMaterial: TitleMaterial = { outline: '', characters: '', summaries: '' };

/** What a work's naming draws on; cut as the request carries it. */
export function titleMaterial(creativeData: CreativeData | null, chapters: readonly Pick<Chapter, 'summary'>[]): TitleMaterial {
  const texts = promptTexts().naming;
  const data = creativeData;
  const outline = data
    ? text(data.outlineText) !== ''
      ? data.outlineText
      : data.outline.map((beat) => `${text(beat.title)}：${text(beat.detail)}`).join('\n')
    : '';
  const characters = data
    ? data.characters.map((character) => `${text(character.name)}（${text(character.role) || text(character.traits) || texts.characterFallback}）`).join('、')
    : '';
  const summaries = chapters
    .map((chapter) => text(chapter.summary))
    .filter((summary) => summary.trim() !== '')
    .slice(-8)
    .join('\n');
  return { outline: cutUtf16(outline, 3000), characters: cutUtf16(characters, 1500), summaries: cutUtf16(summaries, 2500) };
}

export function buildTitlePrompt(workingTitle: string, shortStory: boolean, material: TitleMaterial): string {
  const texts = promptTexts().naming;
  return [
    texts.titleRequest(shortStory),
    `${texts.workingTitle}${workingTitle}`,
    `${texts.outline}${material.outline}`,
    `${texts.characters}${material.characters}`,
    `${texts.summaries}${material.summaries}`,
  ].join('\n');
}

export function buildCharacterNamePrompt(character: Partial<StoryCharacter>, workName: string, otherNames: readonly string[]): string {
  const texts = promptTexts().naming;
  const custom = (Array.isArray(character.customFields) ? character.customFields : [])
    .map((field) => `${text(field?.label)}: ${text(field?.value)}`)
    .join('\n');
  const values = [
    workName,
    text(character.role),
    text(character.age),
    text(character.identity),
    text(character.appearance),
    text(character.clothingStyle),
    text(character.traits),
    text(character.motivation),
    text(character.relationships),
    text(character.notes),
    custom,
    otherNames.filter((name) => name.trim() !== '').join('、'),
  ];
  return [texts.characterRequest, ...texts.characterLabels.map((label, index) => `${label}${values[index]}`)].join('\n');
}

/** Six names from the model, or the place's own "no name" message; a failure keeps its message. */
export async function askForNames(prompt: string, noNames: string, failed: string, signal?: AbortSignal): Promise<string[]> {
  let reply: string;
  try {
    reply = await requestAi(prompt, 'quality', 'naming', signal);
  } catch (failure) {
    // An error of the request layer (a cancel, an explained failure) goes on as it is.
    throw failure instanceof Error && failure.message.trim() !== '' ? failure : new Error(aiErrorMessage(failure, failed));
  }
  const names = parseNameList(reply, 6);
  if (names.length === 0) throw new Error(noNames);
  return names;
}
