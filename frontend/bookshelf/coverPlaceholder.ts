// The placeholder cover of a work without a cover image.
import { trimWhitespace } from '../model/text';

export interface CoverGradient {
  /** The gradient's three colours, from the top left to the bottom right. */
  stops: readonly [from: string, via: string, to: string];
  /** A darker text colour of the same family. */
  text: string;
}

// Fixed colours, given as values rather than theme classes: a placeholder looks the same in every
// theme, so its title stays dark on its pale gradient (the night theme lightens status texts).
export const coverGradients: readonly CoverGradient[] = [
  { stops: ['#fde68a', '#fef9c3', '#fed7aa'], text: '#78350f' },
  { stops: ['#a7f3d0', '#ecfccb', '#99f6e4'], text: '#064e3b' },
  { stops: ['#fecdd3', '#fce7f3', '#fed7aa'], text: '#881337' },
  { stops: ['#bae6fd', '#dbeafe', '#c7d2fe'], text: '#312e81' },
];

export function coverGradientStyle(gradient: CoverGradient): { backgroundImage: string; color: string } {
  return { backgroundImage: `linear-gradient(to bottom right, ${gradient.stops.join(', ')})`, color: gradient.text };
}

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
