// Font size and colour of a run of text, written as <span data-tamsel-format …>.
import { Mark, mergeAttributes } from '@tiptap/core';
import { dataAttribute, readInlineTextColor, readInlineTextSize } from './formatValues';

export const INLINE_FORMAT_MARK = 'inlineTextFormatting';

export const inlineTextFormatting = Mark.create({
  name: INLINE_FORMAT_MARK,
  // Typing at the end of a coloured run continues it.
  inclusive: true,

  addAttributes() {
    return {
      textSize: {
        default: 'default',
        parseHTML: (element) => readInlineTextSize(element.getAttribute('data-font-size')),
        renderHTML: (attributes) => dataAttribute('data-font-size', readInlineTextSize(attributes.textSize), 'default'),
      },
      textColor: {
        default: 'default',
        parseHTML: (element) => readInlineTextColor(element.getAttribute('data-text-color')),
        renderHTML: (attributes) => dataAttribute('data-text-color', readInlineTextColor(attributes.textColor), 'default'),
      },
    };
  },

  parseHTML() {
    return [{ tag: 'span[data-tamsel-format]' }];
  },

  renderHTML({ HTMLAttributes }) {
    return ['span', mergeAttributes({ 'data-tamsel-format': '' }, HTMLAttributes), 0];
  },
});
