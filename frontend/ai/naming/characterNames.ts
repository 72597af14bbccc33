// AI naming of a character of the story workspace: six names that fit its card and avoid the names
// of the other characters.
import { pickText } from '../../i18n/language';
import type { StoryCharacter } from '../../model/records';
import { askForNames, buildCharacterNamePrompt } from './namingPrompts';

export function suggestCharacterNames(character: StoryCharacter, novelName: string, otherNames: readonly string[], signal?: AbortSignal): Promise<string[]> {
  return askForNames(
    buildCharacterNamePrompt(character, novelName, otherNames),
    pickText('AI 没有返回可用名字，请重试。', 'AI did not return usable names. Please try again.'),
    pickText('AI 取名失败，请稍后重试。', 'AI naming failed. Please try again later.'),
    signal,
  );
}
