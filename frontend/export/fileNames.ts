// The names and content types of the exported files.
import { localDateKey } from '../model/ids';
import { forbiddenFileNameCharacters } from '../model/names';
import { collapseWhitespace, trimWhitespace } from '../model/text';
import { MAX_FILE_NAME_BYTES, cutUtf8, utf8Length } from './saveExportFile';

export const contentTypes = {
  text: 'text/plain;charset=utf-8',
  markdown: 'text/markdown;charset=utf-8',
  word: 'application/vnd.openxmlformats-officedocument.wordprocessingml.document',
  json: 'application/json;charset=utf-8',
} as const;

const UNTITLED_NOVEL = '未命名小说';

/** The novel's name as a file name: forbidden characters become hyphens, white space one space. */
export function safeNovelName(name: string): string {
  const safe = collapseWhitespace(trimWhitespace(String(name ?? '')).replace(forbiddenFileNameCharacters, '-'));
  return safe === '' ? UNTITLED_NOVEL : safe;
}

/** Safe name + `suffix`, the name cut so the whole fits a file system's limit. */
function novelFileName(novelName: string, suffix: string): string {
  const room = MAX_FILE_NAME_BYTES - utf8Length(suffix);
  return trimWhitespace(cutUtf8(safeNovelName(novelName), room)) + suffix;
}

export type NovelFileKind = 'text' | 'markdown' | 'word' | 'backup';

const novelSuffixes: Record<NovelFileKind, (date: string) => string> = {
  text: (date) => `-全文-${date}.txt`,
  markdown: (date) => `-全文-${date}.md`,
  word: (date) => `-全文-${date}.docx`,
  backup: (date) => `-塔姆塞备份-${date}.json`,
};

/** The proposed file name of an export of one novel, dated by the local date of `now`. */
export function novelExportFileName(kind: NovelFileKind, novelName: string, now = new Date()): string {
  return novelFileName(novelName, novelSuffixes[kind](localDateKey(now)));
}

export function allWorksBackupFileName(now = new Date()): string {
  return `塔姆塞-全部作品备份-${localDateKey(now)}.json`;
}
