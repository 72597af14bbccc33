// Cuts of model-bound and model-made text that never leave half a surrogate pair behind.
import { cutUtf16 } from '../../model/text';

export { cutUtf16 };

/** The last `max` UTF-16 code units, one fewer when the cut would split a surrogate pair. */
export function lastUtf16(text: string, max: number): string {
  if (text.length <= max) return text;
  let start = text.length - Math.max(0, max);
  const first = text.charCodeAt(start);
  if (first >= 0xdc00 && first <= 0xdfff) start += 1;
  return text.slice(start);
}

/** A field of model output or stored data: its text trimmed and cut, anything else empty. */
export function textField(value: unknown, max: number): string {
  return typeof value === 'string' ? cutUtf16(value.trim(), max) : '';
}

export function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}
