// The document schema of a chapter: exactly the nodes, marks and attributes that chapter HTML may hold.
import type { AnyExtension } from '@tiptap/core';
import { Link } from '@tiptap/extension-link';
import { OrderedList } from '@tiptap/extension-list';
import { Placeholder } from '@tiptap/extensions';
import { StarterKit } from '@tiptap/starter-kit';
import { tamselProofreading } from '../proofreading/proofreadingExtension';
import { blockLineHeight } from './blockLineHeight';
import { inlineTextFormatting } from './inlineTextFormatting';
import { paragraphTextSize } from './paragraphTextSize';
import { undoGroups } from './undoGroups';

/** Links carry only their address; target and rel are always the same two values. */
const chapterLink = Link.extend({
  addAttributes() {
    return {
      href: {
        default: null,
        parseHTML: (element: HTMLElement) => element.getAttribute('href'),
      },
    };
  },
}).configure({
  autolink: true,
  linkOnPaste: true,
  // A click places the cursor; it never navigates away from the manuscript.
  openOnClick: false,
  HTMLAttributes: { target: '_blank', rel: 'noopener noreferrer nofollow' },
});

/** Ordered lists keep only where their numbering starts (written when it is not 1). */
const chapterOrderedList = OrderedList.extend({
  addAttributes() {
    return {
      start: {
        default: 1,
        parseHTML: (element: HTMLElement) => {
          const start = Number.parseInt(element.getAttribute('start') ?? '', 10);
          return Number.isFinite(start) ? start : 1;
        },
        renderHTML: (attributes: Record<string, unknown>) =>
          attributes.start === 1 || typeof attributes.start !== 'number' ? {} : { start: attributes.start },
      },
    };
  },
  renderHTML({ HTMLAttributes }) {
    return ['ol', HTMLAttributes, 0];
  },
});

export interface ChapterExtensionOptions {
  /** The empty-document hint, asked for each time the surface is drawn (so it follows the language). */
  placeholder?: () => string;
  /** Proofreading is offered: its underlines are part of the surface. */
  proofreading?: boolean;
}

export function chapterExtensions(options: ChapterExtensionOptions = {}): AnyExtension[] {
  const extensions: AnyExtension[] = [
    StarterKit.configure({
      codeBlock: false,
      heading: { levels: [1, 2, 3] },
      link: false,
      orderedList: false,
      trailingNode: { node: 'paragraph' },
    }),
    chapterLink,
    chapterOrderedList,
    paragraphTextSize,
    blockLineHeight,
    inlineTextFormatting,
    undoGroups,
  ];
  if (options.proofreading) extensions.push(tamselProofreading);
  if (options.placeholder) {
    const text = options.placeholder;
    extensions.push(Placeholder.configure({ placeholder: () => text(), showOnlyWhenEditable: true }));
  }
  return extensions;
}
