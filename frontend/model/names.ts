// Folder names, duplicate and imported novel names, default titles.
import { getInterfaceLanguage, localeForLanguage, pickText } from '../i18n/language';
import type { Novel } from './records';
import { cutUtf16, isBlank, trimWhitespace } from './text';

const FOLDER_NAME_LENGTH = 80;
export const INSPIRATION_TITLE_LENGTH = 120;

function foldCase(text: string): string {
  return text.toLocaleLowerCase(localeForLanguage(getInterfaceLanguage()));
}

/** Characters no file or folder name may hold on the platforms we write to (control characters among them). */
// eslint-disable-next-line no-control-regex
export const forbiddenFileNameCharacters = /[\\/:*?"<>|\u0000-\u001F]/g;

export function cleanFolderName(name: string): string {
  let cleaned = trimWhitespace(String(name ?? '').replace(forbiddenFileNameCharacters, ''));
  cleaned = trimWhitespace(cleaned.replace(/^\.+|\.+$/g, ''));
  cleaned = cutUtf16(cleaned, FOLDER_NAME_LENGTH);
  return cleaned === '' ? pickText('未命名小说', 'Untitled Novel') : cleaned;
}

export function uniqueFolderName(name: string, novels: readonly Novel[], leaveOutId?: string): string {
  const base = cleanFolderName(name);
  const taken = new Set(
    novels.filter((novel) => novel.id !== leaveOutId).map((novel) => foldCase(String(novel.folderName ?? ''))),
  );
  if (!taken.has(foldCase(base))) return base;
  for (let k = 2; ; k += 1) {
    const candidate = pickText(`${base}（${k}）`, `${base} (${k})`);
    if (!taken.has(foldCase(candidate))) return candidate;
  }
}

export function isDuplicateNovelName(novels: readonly Novel[], name: string, leaveOutId?: string): boolean {
  const folded = foldCase(name);
  return novels.some((novel) => novel.id !== leaveOutId && foldCase(String(novel.name ?? '')) === folded);
}

export function importedNovelName(novels: readonly Novel[], proposed: string): string {
  const trimmed = trimWhitespace(String(proposed ?? ''));
  const name = trimmed === '' ? pickText('导入的小说', 'Imported novel') : trimmed;
  if (!isDuplicateNovelName(novels, name)) return name;
  const word = pickText('导入', 'Imported');
  for (let k = 1; k <= 9999; k += 1) {
    const mark = k === 1 ? word : `${word} ${k}`;
    const candidate = pickText(`${name}（${mark}）`, `${name} (${mark})`);
    if (!isDuplicateNovelName(novels, candidate)) return candidate;
  }
  return `${name}-${Date.now()}`;
}

const chineseDigits = ['一', '二', '三', '四', '五', '六', '七', '八', '九', '十'];

/** 1–10 and 11–19 in Chinese numerals; everything else in Arabic digits (第20章, not 二十). */
function chineseChapterNumber(n: number): string {
  if (Number.isInteger(n) && n >= 1 && n <= 10) return chineseDigits[n - 1] ?? String(n);
  if (Number.isInteger(n) && n >= 11 && n <= 19) return `十${chineseDigits[n - 11] ?? ''}`;
  return String(n);
}

export function defaultChapterTitle(n = 1): string {
  return pickText(`第${chineseChapterNumber(n)}章：未命名`, `Chapter ${n}: Untitled`);
}

/** The first line that is not blank, else 未命名灵感 / Untitled inspiration; at most 120 characters. */
export function defaultInspirationTitle(content: string, language = getInterfaceLanguage()): string {
  const line = String(content ?? '')
    .split(/\r?\n/)
    .find((candidate) => !isBlank(candidate));
  const title = line === undefined ? pickText('未命名灵感', 'Untitled inspiration', language) : trimWhitespace(line);
  return cutUtf16(title, INSPIRATION_TITLE_LENGTH);
}

export function defaultNovelName(): string {
  return pickText('我的小说', 'My Novel');
}
