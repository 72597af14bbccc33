// How large the canvas draws a node (MapNodes.tsx), known before it is drawn, so the automatic
// layout can stack nodes closely without one covering the next.
import type { MindMapNode } from '../../model/records';

/** The work's root: at the left, level with the mean of the nodes. */
export const ROOT_X = 20;
export const STORY_NODE_WIDTH = 176;
export const ROOT_NODE_WIDTH = 144;

// Border and padding round the text, the kind's line, one line of the title, the chapter's line.
const FRAME = 2 + 16;
const KIND_LINE = 16;
const TITLE_LINE = 20;
const CHAPTER_LINE = 4 + 16;
/** The title's width inside the node's padding; a wider title takes its second (and last) line. */
const TITLE_WIDTH = STORY_NODE_WIDTH - 2 - 24;

/** A generous width of the title at 14 px: Chinese characters a full em, anything else well over half. */
function titleWidth(title: string): number {
  let width = 0;
  for (const char of title) width += char.codePointAt(0)! >= 0x2e80 ? 14 : 9;
  return width;
}

/** The node's drawn height, or a little more: a node whose chapter is not found draws no chapter line. */
export function storyNodeHeight(node: Pick<MindMapNode, 'title' | 'chapterId'>): number {
  const titleLines = titleWidth(node.title) > TITLE_WIDTH ? 2 : 1;
  return FRAME + KIND_LINE + TITLE_LINE * titleLines + (node.chapterId ? CHAPTER_LINE : 0);
}
