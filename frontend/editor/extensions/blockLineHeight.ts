// Line spacing of a paragraph or heading: default (no attribute) or one of four named spacings.
import { Extension } from '@tiptap/core';
import { dataAttribute, readBlockLineHeight } from './formatValues';

export const blockLineHeight = Extension.create({
  name: 'blockLineHeight',

  addGlobalAttributes() {
    return [
      {
        types: ['paragraph', 'heading'],
        attributes: {
          lineHeight: {
            default: 'default',
            parseHTML: (element) => readBlockLineHeight(element.getAttribute('data-line-height')),
            renderHTML: (attributes) => dataAttribute('data-line-height', readBlockLineHeight(attributes.lineHeight), 'default'),
          },
        },
      },
    ];
  },
});
