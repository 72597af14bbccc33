// The paragraphs of a chapter document as plain text, with the document position of every character,
// for the proofreading checks and the find bar.
import type { Node as ProseMirrorNode } from '@tiptap/pm/model';
import { isBlank } from '../../model/text';

export interface EditorParagraph {
  /** Counted from 1 over the paragraphs that are not blank. */
  paragraph: number;
  /** The paragraph's text runs joined; a hard line break is a line feed. */
  text: string;
  /** For each character of `text`, its document position. */
  positions: number[];
}

function paragraphText(node: ProseMirrorNode, start: number): { text: string; positions: number[] } {
  let text = '';
  const positions: number[] = [];
  node.forEach((child, offset) => {
    const at = start + offset;
    if (child.isText && child.text) {
      text += child.text;
      for (let index = 0; index < child.text.length; index += 1) positions.push(at + index);
    } else if (child.type.name === 'hardBreak') {
      text += '\n';
      positions.push(at);
    }
  });
  return { text, positions };
}

/** Every paragraph at any depth (in lists and block quotes too), in document order; headings are not paragraphs. */
export function collectParagraphs(doc: ProseMirrorNode): EditorParagraph[] {
  const paragraphs: EditorParagraph[] = [];
  doc.descendants((node, pos) => {
    if (node.type.name !== 'paragraph') return node.isBlock && !node.isTextblock;
    const { text, positions } = paragraphText(node, pos + 1);
    if (!isBlank(text)) paragraphs.push({ paragraph: paragraphs.length + 1, text, positions });
    return false;
  });
  return paragraphs;
}
