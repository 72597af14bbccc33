import { cutUtf16 } from '../../library/text';

/** A file-name base: the trimmed name (or the fallback), characters no file system takes as hyphens, one space per run, 100 characters. */
export function exportFileBaseName(name: string | null | undefined, fallback = 'outline'): string {
  const trimmed = String(name ?? '').trim();
  const safe = (trimmed === '' ? fallback : trimmed)
    .replace(/[\\/:*?"<>|\u0000-\u001f]/g, (character) => (/\s/.test(character) ? character : '-'))
    .replace(/\s+/g, ' ');
  return cutUtf16(safe, 100);
}
