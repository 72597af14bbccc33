import { readdirSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import { chineseMessages } from './messages.zh';
import { englishMessages } from './messages.en';

const placeholdersOf = (text: string) => [...text.matchAll(/\{\{(\w+)\}\}/g)].map((match) => match[1]).sort();

const frontendRoot = path.resolve(__dirname, '..');

function sourceFiles(dir: string): string[] {
  return readdirSync(dir).flatMap((name) => {
    const full = path.join(dir, name);
    if (name === 'node_modules' || name === 'dist') return [];
    if (statSync(full).isDirectory()) return sourceFiles(full);
    return /\.(ts|tsx)$/.test(name) && !/\.test\.tsx?$/.test(name) && !/messages\.(zh|en)\.ts$/.test(name) ? [full] : [];
  });
}

const areas = 'meta|brand|common|app|settings|sidebar|editor|assistant|floating|music|search|review';
const keyLiteral = new RegExp(`['"\`]((?:${areas})\\.[a-z][A-Za-z0-9]*)['"\`]`, 'g');

describe('interface dictionaries', () => {
  const chineseKeys = Object.keys(chineseMessages).sort();
  const englishKeys = Object.keys(englishMessages).sort();

  it('have the same 344 keys', () => {
    expect(englishKeys).toEqual(chineseKeys);
    expect(chineseKeys).toHaveLength(344);
  });

  it('have no empty texts and the same placeholders in both languages', () => {
    for (const key of chineseKeys) {
      const chinese = chineseMessages[key as keyof typeof chineseMessages];
      const english = englishMessages[key as keyof typeof englishMessages];
      expect(chinese.trim(), key).not.toBe('');
      expect(english.trim(), key).not.toBe('');
      expect(placeholdersOf(english), key).toEqual(placeholdersOf(chinese));
    }
  });

  it('hold every key that the code looks up', () => {
    const used = new Set<string>();
    for (const file of sourceFiles(frontendRoot)) {
      for (const match of readFileSync(file, 'utf8').matchAll(keyLiteral)) used.add(match[1] as string);
    }
    expect(used.size).toBeGreaterThan(0);
    expect([...used].filter((key) => !(key in chineseMessages))).toEqual([]);
  });
});
