import { cutUtf16 } from '../../library/text';

const refused = new Set(['\\', '/', ':', '*', '?', '"', '<', '>', '|']);

/** A hyphen for each character no file system takes (control characters too); whitespace stays to be collapsed. */
function safeCharacter(character: string): string {
  if (/\s/.test(character)) return character;
  return refused.has(character) || character.charCodeAt(0) < 0x20 ? '-' : character;
}

/** A file-name base: the trimmed name (or the fallback), refused characters as hyphens, one space per run, 100 characters. */
export function exportFileBaseName(name: string | null | undefined, fallback = 'outline'): string {
  const trimmed = String(name ?? '').trim();
  const safe = Array.from(trimmed === '' ? fallback : trimmed, safeCharacter).join('').replace(/\s+/g, ' ');
  return cutUtf16(safe, 100);
}
