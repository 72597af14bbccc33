// The blocks of a Markdown file (the app's own Markdown export among them), read by a CommonMark
// reader with the strikethrough the export writes as ~~: each top-level block one block, headings
// with their level, the text as editor HTML with the marks the editor keeps.
import type { Nodes, PhrasingContent, RootContent } from 'mdast';
import { fromMarkdown } from 'mdast-util-from-markdown';
import { gfmStrikethroughFromMarkdown } from 'mdast-util-gfm-strikethrough';
import { gfmStrikethrough } from 'micromark-extension-gfm-strikethrough';
import type { ManuscriptBlock } from '../manuscript';
import { escapeHtml } from '../text/textBlocks';

const MARKS: Partial<Record<PhrasingContent['type'], string>> = { strong: 'strong', emphasis: 'em', delete: 's' };

function inline(nodes: readonly PhrasingContent[]): string {
  return nodes
    .map((node) => {
      switch (node.type) {
        case 'text':
          // A line ending inside a paragraph is a line break, as the app's export writes one and
          // as the writer sees it in a plain editor (Chinese text has no spaces to join lines with).
          return escapeHtml(node.value).replaceAll('\n', '<br>');
        case 'html':
          return escapeHtml(node.value);
        case 'inlineCode':
          return `<code>${escapeHtml(node.value)}</code>`;
        case 'break':
          return '<br>';
        case 'strong':
        case 'emphasis':
        case 'delete': {
          const tag = MARKS[node.type]!;
          return `<${tag}>${inline(node.children)}</${tag}>`;
        }
        case 'link':
        case 'linkReference':
          // A link leaves its text, as a Word link does.
          return inline(node.children);
        default:
          return '';
      }
    })
    .join('');
}

/** The node's text as a reader sees it: line breaks as new lines, images without text. */
function plain(node: Nodes): string {
  if (node.type === 'text' || node.type === 'inlineCode' || node.type === 'html' || node.type === 'code') return node.value;
  if (node.type === 'break') return '\n';
  if (!('children' in node)) return '';
  return node.children.map((child) => plain(child as Nodes)).join(node.type === 'list' || node.type === 'listItem' || node.type === 'blockquote' ? '\n' : '');
}

function blockHtml(node: RootContent): string {
  switch (node.type) {
    case 'heading':
      return `<h${node.depth}>${inline(node.children)}</h${node.depth}>`;
    case 'paragraph':
      return `<p>${inline(node.children)}</p>`;
    case 'blockquote':
      return `<blockquote>${node.children.map(blockHtml).join('')}</blockquote>`;
    case 'list': {
      const tag = node.ordered ? 'ol' : 'ul';
      // An item's paragraphs run on as its lines, as the export writes them.
      const items = node.children.map((item) => `<li>${item.children.map((child) => blockHtml(child).replace(/^<p>|<\/p>$/g, '')).join('<br>')}</li>`);
      return `<${tag}>${items.join('')}</${tag}>`;
    }
    case 'thematicBreak':
      return '<hr>';
    case 'code':
      return node.value === '' ? '' : `<p>${node.value.split('\n').map(escapeHtml).join('<br>')}</p>`;
    case 'html':
      return node.value.trim() === '' ? '' : `<p>${escapeHtml(node.value)}</p>`;
    default:
      return '';
  }
}

export function markdownBlocks(text: string): ManuscriptBlock[] {
  const tree = fromMarkdown(text, { extensions: [gfmStrikethrough()], mdastExtensions: [gfmStrikethroughFromMarkdown()] });
  return tree.children.map((node) => ({
    text: plain(node),
    html: blockHtml(node),
    headingLevel: node.type === 'heading' ? node.depth : null,
  }));
}
