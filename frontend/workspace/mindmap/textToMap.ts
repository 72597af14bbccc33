// Text outline → mind map: Markdown headings, list items, chapter headings and paragraphs become nodes.
import { pickText, type InterfaceLanguage } from '../../i18n/language';
import type { MindMapNode } from '../../model/records';
import { cutUtf16 } from '../../model/text';
import { makeUniqueItemId } from '../../model/itemIds';
import { kindForTitle } from './nodeKinds';

const MIND_MAP_NODE_LIMIT = 500;

type Line =
  | { kind: 'heading'; depth: number; title: string }
  | { kind: 'item'; level: number; title: string }
  | { kind: 'text'; text: string }
  | { kind: 'blank' };

const headingPattern = /^\s*(#{1,6})\s+(.+)$/;
const itemPattern = /^(\s*)(?:[-*+]\s+|[0-9]+[.)、]\s*|[一二三四五六七八九十百]+[、.)]\s*)(.+)$/;
const chapterPattern = /^\s*第.{1,12}[章节卷幕篇](?:\s*[：:·—-]\s*)?.+$/;

/** A heading (Markdown or chapter) or a list item, as the line stands; null for anything else. */
function structureOf(line: string): Line | null {
  const heading = headingPattern.exec(line);
  if (heading) return { kind: 'heading', depth: (heading[1] ?? '#').length - 1, title: heading[2] ?? '' };
  const item = itemPattern.exec(line);
  if (item) {
    const indent = (item[1] ?? '').replace(/\t/g, '  ').length;
    return { kind: 'item', level: Math.min(5, Math.floor(indent / 2)), title: item[2] ?? '' };
  }
  if (chapterPattern.test(line)) return { kind: 'heading', depth: 0, title: line.trim() };
  return null;
}

// Backslashes (with white space between them) at the start of a line, as a text outline written
// from a map escapes a detail line that would otherwise read as a heading or an item.
const leadingBackslashes = /^\s*(?:\\\s*)+/;

/** A line that starts with a backslash before what would read as a heading or an item: its text is the rest. */
function isEscapedLine(line: string): boolean {
  const escapes = leadingBackslashes.exec(line);
  return escapes !== null && structureOf(line.slice(escapes[0].length)) !== null;
}

/** The line to write for a detail line so that it reads back as text, as it is. */
export function escapeOutlineLine(line: string): string {
  return structureOf(line) !== null || isEscapedLine(line) ? `\\${line}` : line;
}

function classify(raw: string): Line {
  const line = raw.replace(/\u00a0/g, ' ').replace(/\s+$/, '');
  if (line === '') return { kind: 'blank' };
  if (isEscapedLine(line)) return { kind: 'text', text: line.trimStart().slice(1).trim() };
  return structureOf(line) ?? { kind: 'text', text: line.trim() };
}

/** The paragraph's first sentence, cut to 28 characters (64 under the English interface) with "…". */
function paragraphTitle(paragraph: string, language: InterfaceLanguage): string {
  const end = paragraph.search(/[。！？.!?]/);
  const sentence = (end === -1 ? paragraph : paragraph.slice(0, end + 1)).trim();
  const limit = language === 'en' ? 64 : 28;
  return sentence.length > limit ? `${cutUtf16(sentence, limit)}…` : sentence;
}

export function outlineTextToMindMap(text: string, language: InterfaceLanguage): MindMapNode[] {
  const untitled = pickText('未命名节点', 'Untitled node', language);
  const taken = new Set<string>();
  const nodes: MindMapNode[] = [];
  const open: { depth: number; node: MindMapNode }[] = [];
  let current: MindMapNode | null = null;
  let paragraph: string[] = [];
  let lastHeadingDepth = -1;

  const createNode = (title: string, depth: number, detail = '') => {
    while ((open.at(-1)?.depth ?? -1) >= depth) open.pop();
    const parent = open.at(-1)?.node ?? null;
    const shownTitle = title.trim() || untitled;
    const node: MindMapNode = {
      id: makeUniqueItemId('mind-node', 7, taken),
      title: shownTitle,
      detail: detail.trim(),
      chapterId: null,
      parentId: parent ? parent.id : null,
      nodeKind: kindForTitle(shownTitle, depth),
      collapsed: false,
      position: nodes.length,
    };
    nodes.push(node);
    open.push({ depth, node });
    current = node;
  };

  const endParagraph = () => {
    const joined = paragraph.join('\n').trim();
    paragraph = [];
    if (joined === '') return;
    if (current) current.detail = current.detail === '' ? joined : `${current.detail}\n${joined}`;
    else createNode(paragraphTitle(joined, language), 0, joined);
  };

  for (const raw of text.split(/\r?\n/)) {
    const line = classify(raw);
    switch (line.kind) {
      case 'blank':
        endParagraph();
        current = null;
        break;
      case 'heading':
        endParagraph();
        createNode(line.title, line.depth);
        lastHeadingDepth = line.depth;
        break;
      case 'item':
        endParagraph();
        createNode(line.title, Math.min(5, lastHeadingDepth + 1 + line.level));
        break;
      case 'text':
        paragraph.push(line.text);
        break;
    }
  }
  endParagraph();
  return nodes.slice(0, MIND_MAP_NODE_LIMIT);
}
