// A chapter's text as a writer reads it: one line per paragraph, headings on their own lines, the
// blocks one blank line apart. The plain-text export, the Markdown mirror and the history preview
// show a chapter this way; counts and comparisons take `plainText`, which runs the blocks together.
import { trimWhitespace } from '../text';
import { isBlockElement, topLevelBlocks, type HtmlNode } from './nodes';
import { readChapterHtml } from './readChapterHtml';

/** Stands where a nested block begins or ends until the block's text is finished (a noncharacter: never in text). */
const BLOCK_EDGE = '\uFDD0';
const BLOCK_EDGES = /\s*\uFDD0[\uFDD0\s]*/g;

function nodeText(node: HtmlNode): string {
  if (node.kind === 'text') return node.text;
  if (node.name === 'br') return '\n';
  const inner = node.children.map(nodeText).join('');
  // List items and the paragraphs of a quote keep their own lines.
  return isBlockElement(node) ? BLOCK_EDGE + inner + BLOCK_EDGE : inner;
}

function blockText(nodes: readonly HtmlNode[]): string {
  const text = nodes.map(nodeText).join('');
  return trimWhitespace(text.replace(BLOCK_EDGES, '\n'));
}

/** Each top-level block that holds text, trimmed, one blank line apart; a line break is a new line. */
export function chapterParagraphText(html: string): string {
  return topLevelBlocks(readChapterHtml(html))
    .map(blockText)
    .filter((text) => text !== '')
    .join('\n\n');
}
