// The placeholder cover of a work without a cover image.
import { trimWhitespace } from '../text';

export interface CoverGradient {
  /** Tailwind classes of the background gradient. */
  background: string;
  /** A darker text colour of the same family. */
  text: string;
}

// Fixed status-like colours: the placeholders look the same in every theme.
export const coverGradients: readonly CoverGradient[] = [
  { background: 'bg-gradient-to-br from-amber-200 via-yellow-100 to-orange-200', text: 'text-amber-900' },
  { background: 'bg-gradient-to-br from-emerald-200 via-lime-100 to-teal-200', text: 'text-emerald-900' },
  { background: 'bg-gradient-to-br from-rose-200 via-pink-100 to-orange-200', text: 'text-rose-900' },
  { background: 'bg-gradient-to-br from-sky-200 via-blue-100 to-indigo-200', text: 'text-indigo-900' },
];

/** h = h × 31 + code, wrapped to signed 32 bits, over the id's UTF-16 code units. */
export function coverHash(id: string): number {
  let hash = 0;
  for (let index = 0; index < id.length; index += 1) hash = (Math.imul(hash, 31) + id.charCodeAt(index)) | 0;
  return hash;
}

export function coverGradientIndex(id: string): number {
  return Math.abs(coverHash(String(id ?? ''))) % coverGradients.length;
}

/** The first 4 characters of the trimmed name (compact: 1), or 书 for a blank name. */
export function coverInitials(name: string, compact: boolean): string {
  const characters = Array.from(trimWhitespace(String(name ?? '')));
  if (characters.length === 0) return '书';
  return characters.slice(0, compact ? 1 : 4).join('');
}
