// The whole novel as Markdown (UTF-8, no byte-order mark): the novel a level-1 heading, volumes
// and chapters below it, each chapter's HTML turned into Markdown. The document is built as a
// Markdown tree and written by mdast-util-to-markdown, whose escaping knows where CommonMark would
// read the writer's text as syntax (a line starting "1. " or "# ", "&copy;", "<b>", a link address
// with parentheses), so the file reads back as the text the writer wrote.
import type { BlockContent, Heading, List, ListItem, Paragraph, PhrasingContent, Root, RootContent, Text } from 'mdast';
import { gfmStrikethroughToMarkdown } from 'mdast-util-gfm-strikethrough';
import { defaultHandlers, toMarkdown, type Handle, type Options, type Unsafe } from 'mdast-util-to-markdown';
import { pickText, type InterfaceLanguage } from '../i18n/language';
import { headingLevel, isBlockElement, textContent, type HtmlElement, type HtmlNode } from '../model/chapterHtml/nodes';
import { readChapterHtml } from '../model/chapterHtml/readChapterHtml';
import type { Chapter, Novel, Volume } from '../model/records';
import { exportSections } from './chapterOrder';
import { contentTypes, novelExportFileName } from './fileNames';
import { saveExportText, type SaveResult } from './saveExportFile';

/** Constructs inside which text is not phrasing that attention or links could start in (link addresses and the like). */
const NOT_PLAIN_PHRASING: Unsafe['notInConstruct'] = ['autolink', 'destinationLiteral', 'destinationRaw', 'reference', 'titleQuote', 'titleApostrophe'];

/** A backslash and each of ` * _ [ ] ~ are escaped wherever they stand in text, not only where they would be syntax. */
const ALWAYS_ESCAPED: Unsafe[] = ['\\', '`', '*', '_', '[', ']', '~'].map((character) => ({
  character,
  inConstruct: 'phrasing',
  notInConstruct: NOT_PLAIN_PHRASING,
}));

/** A line break in a paragraph ends the line, as the writer broke it; where a line may not end (a heading), a space. */
const lineBreak: Handle = (node, parent, state, info) => {
  const written = defaultHandlers.break(node, parent, state, info);
  return written === '\\\n' ? '\n' : written;
};

/**
 * Text as the serializer escapes it, with an underscore inside a word escaped as well: the
 * serializer leaves that one alone (it opens no emphasis), the escaping above asks for it.
 */
const escapedText: Handle = (node, parent, state, info) =>
  defaultHandlers.text(node, parent, state, info).replace(/\\?_/g, (underscore) => (underscore.length === 2 ? underscore : '\\_'));

const MARKDOWN_OPTIONS: Options = {
  bullet: '-',
  bulletOther: '*',
  bulletOrdered: '.',
  emphasis: '*',
  strong: '*',
  rule: '-',
  ruleRepetition: 3,
  ruleSpaces: false,
  listItemIndent: 'one',
  incrementListMarker: true,
  resourceLink: true,
  extensions: [gfmStrikethroughToMarkdown()],
  unsafe: ALWAYS_ESCAPED,
  handlers: { break: lineBreak, text: escapedText },
};

// ---- Inline content ----

function pushText(nodes: PhrasingContent[], value: string): void {
  const last = nodes[nodes.length - 1];
  if (last?.type === 'text') last.value += value;
  else nodes.push({ type: 'text', value });
}

function phrasing(nodes: readonly HtmlNode[]): PhrasingContent[] {
  const out: PhrasingContent[] = [];
  for (const node of nodes) {
    if (node.kind === 'text') {
      // Spaces that start a line after a break are no part of it to a Markdown reader.
      pushText(out, out[out.length - 1]?.type === 'break' ? node.text.replace(/^[\t ]+/, '') : node.text);
      continue;
    }
    switch (node.name) {
      case 'br': {
        // No white space is left dangling at the end of a line.
        const last = out[out.length - 1];
        if (last?.type === 'text') last.value = last.value.replace(/[^\S\n]+$/, '');
        out.push({ type: 'break' });
        break;
      }
      case 'strong':
      case 'b':
        wrapped(out, 'strong', node);
        break;
      case 'em':
      case 'i':
        wrapped(out, 'emphasis', node);
        break;
      case 's':
      case 'del':
      case 'strike':
        wrapped(out, 'delete', node);
        break;
      case 'code': {
        const value = textContent(node);
        if (value !== '') out.push({ type: 'inlineCode', value });
        break;
      }
      case 'a': {
        const children = phrasing(node.children);
        const href = node.attributes.href;
        if (href && children.length > 0) out.push({ type: 'link', url: href, children });
        else out.push(...children);
        break;
      }
      default:
        for (const child of phrasing(node.children)) {
          if (child.type === 'text') pushText(out, child.value);
          else out.push(child);
        }
    }
  }
  return out;
}

/** A mark around its content; empty content gives nothing. */
function wrapped(out: PhrasingContent[], type: 'strong' | 'emphasis' | 'delete', element: HtmlElement): void {
  const children = phrasing(element.children);
  if (children.length > 0) out.push({ type, children } as PhrasingContent);
}

/** White space and line breaks at both ends of a paragraph or heading go; marks keep theirs. */
function trimmed(nodes: PhrasingContent[]): PhrasingContent[] {
  const out = [...nodes];
  const first = out[0];
  if (first?.type === 'text') first.value = first.value.trimStart();
  const last = out[out.length - 1];
  if (last?.type === 'text') last.value = last.value.trimEnd();
  const kept = out.filter((node) => !(node.type === 'text' && node.value === ''));
  while (kept[0]?.type === 'break') kept.shift();
  while (kept[kept.length - 1]?.type === 'break') kept.pop();
  return kept.length === nodes.length ? kept : trimmed(kept);
}

// ---- Blocks ----

function heading(depth: number, children: PhrasingContent[]): Heading {
  return { type: 'heading', depth: Math.min(6, depth) as Heading['depth'], children: trimmed(children) };
}

function titleHeading(depth: number, title: string): Heading {
  return heading(depth, [{ type: 'text', value: title } satisfies Text]);
}

function listItems(list: HtmlElement, shift: number): List {
  const ordered = list.name === 'ol';
  const start = Number.parseInt(list.attributes.start ?? '', 10);
  const items: ListItem[] = [];
  for (const child of list.children) {
    if (child.kind !== 'element' || child.name !== 'li') continue;
    items.push({ type: 'listItem', spread: false, children: paragraphsAsLines(flow(child.children, shift)) });
  }
  return { type: 'list', ordered, start: ordered ? (Number.isFinite(start) && start >= 1 ? start : 1) : null, spread: false, children: items };
}

/** The paragraphs of a list item run on as its lines (an item is one entry, not a loose list). */
function paragraphsAsLines(blocks: BlockContent[]): BlockContent[] {
  const out: BlockContent[] = [];
  for (const block of blocks) {
    const previous = out[out.length - 1];
    if (block.type === 'paragraph' && previous?.type === 'paragraph') {
      previous.children.push({ type: 'break' }, ...block.children);
    } else out.push(block);
  }
  return out;
}

function paragraph(nodes: readonly HtmlNode[]): Paragraph | null {
  const children = trimmed(phrasing(nodes));
  return children.length > 0 ? { type: 'paragraph', children } : null;
}

/** Block content: each block element as its kind; inline content between blocks a paragraph of its own. */
function flow(nodes: readonly HtmlNode[], shift: number): BlockContent[] {
  const out: BlockContent[] = [];
  let inline: HtmlNode[] = [];
  const endInline = () => {
    const made = paragraph(inline);
    if (made) out.push(made);
    inline = [];
  };
  for (const node of nodes) {
    if (!isBlockElement(node)) {
      inline.push(node);
      continue;
    }
    endInline();
    const element = node as HtmlElement;
    const level = headingLevel(element);
    if (level > 0) out.push(heading(level + shift, phrasing(element.children)));
    else if (element.name === 'p') {
      const made = paragraph(element.children);
      if (made) out.push(made);
    } else if (element.name === 'blockquote') {
      const children = flow(element.children, shift);
      if (children.length > 0) out.push({ type: 'blockquote', children });
    } else if (element.name === 'ul' || element.name === 'ol') out.push(listItems(element, shift));
    else if (element.name === 'hr') out.push({ type: 'thematicBreak' });
    else out.push(...flow(element.children, shift));
  }
  endInline();
  return out;
}

function write(root: Root): string {
  return toMarkdown(root, MARKDOWN_OPTIONS);
}

export function novelMarkdown(
  novel: Novel,
  chapters: readonly Chapter[],
  volumes: readonly Volume[],
  language: InterfaceLanguage,
): string {
  const hasVolumes = volumes.length > 0;
  const chapterLevel = hasVolumes ? 3 : 2;
  const blocks: RootContent[] = [titleHeading(1, novel.name)];
  for (const section of exportSections(chapters, volumes)) {
    if (hasVolumes) blocks.push(titleHeading(2, section.volume ? section.volume.title : pickText('未分卷', 'Unfiled', language)));
    for (const chapter of section.chapters) {
      blocks.push(titleHeading(chapterLevel, chapter.title), ...flow(readChapterHtml(chapter.content).children, chapterLevel));
    }
  }
  return write({ type: 'root', children: blocks });
}

export function exportNovelMarkdown(
  novel: Novel,
  chapters: readonly Chapter[],
  volumes: readonly Volume[],
  language: InterfaceLanguage,
): Promise<SaveResult> {
  const text = novelMarkdown(novel, chapters, volumes, language);
  return saveExportText(novelExportFileName('markdown', novel.name), text, contentTypes.markdown);
}
