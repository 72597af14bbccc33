// AI naming of a character. This build has no AI request layer yet, so it fails with a message
// the workspace shows; the assistant's request layer takes its place when it arrives.
import { pickText } from '../i18n/language';
import type { StoryCharacter } from '../library/records';

export async function suggestCharacterNames(
  _character: StoryCharacter,
  _novelName: string,
  _otherNames: readonly string[],
): Promise<string[]> {
  throw new Error(pickText('此版本暂不支持 AI 取名。', 'AI naming is not available in this version.'));
}
