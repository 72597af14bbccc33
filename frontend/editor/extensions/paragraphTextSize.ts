// Text size of a paragraph: normal (no attribute), small or large.
import { Extension } from '@tiptap/core';
import { dataAttribute, readParagraphTextSize } from './formatValues';

export const paragraphTextSize = Extension.create({
  name: 'paragraphTextSize',

  addGlobalAttributes() {
    return [
      {
        types: ['paragraph'],
        attributes: {
          textSize: {
            default: 'normal',
            parseHTML: (element) => readParagraphTextSize(element.getAttribute('data-text-size')),
            renderHTML: (attributes) => dataAttribute('data-text-size', readParagraphTextSize(attributes.textSize), 'normal'),
          },
        },
      },
    ];
  },
});
