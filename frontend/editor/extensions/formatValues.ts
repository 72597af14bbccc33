// The closed lists of formatting values that chapter HTML may carry. Anything else reads as the default.

const paragraphTextSizes = ['normal', 'small', 'large'] as const;

const blockLineHeights = ['default', 'compact', 'comfortable', 'relaxed', 'spacious'] as const;
export type BlockLineHeight = (typeof blockLineHeights)[number];

const inlineTextSizes = ['default', '14', '16', '17', '19', '22'] as const;
export type InlineTextSize = (typeof inlineTextSizes)[number];

const inlineTextColors = ['default', 'brown', 'red', 'green', 'blue', 'muted'] as const;
export type InlineTextColor = (typeof inlineTextColors)[number];

function oneOf<T extends string>(values: readonly T[], fallback: T) {
  return (value: unknown): T => (typeof value === 'string' && (values as readonly string[]).includes(value) ? (value as T) : fallback);
}

export const readParagraphTextSize = oneOf(paragraphTextSizes, 'normal');
export const readBlockLineHeight = oneOf(blockLineHeights, 'default');
export const readInlineTextSize = oneOf(inlineTextSizes, 'default');
export const readInlineTextColor = oneOf(inlineTextColors, 'default');

/** A data attribute only for a value other than the default, so plain text stays plain HTML. */
export function dataAttribute(name: string, value: string, fallback: string): Record<string, string> {
  return value === fallback ? {} : { [name]: value };
}
