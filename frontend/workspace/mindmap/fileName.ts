import { forbiddenFileNameCharacters } from '../../model/names';
import { cutUtf16 } from '../../model/text';

/** A file-name base: the trimmed name (or the fallback), one space per run of white space, refused characters as hyphens, 100 characters. */
export function exportFileBaseName(name: string | null | undefined, fallback = 'outline'): string {
  const trimmed = String(name ?? '').trim();
  const safe = (trimmed === '' ? fallback : trimmed).replace(/\s+/g, ' ').replace(forbiddenFileNameCharacters, '-');
  return cutUtf16(safe, 100);
}
