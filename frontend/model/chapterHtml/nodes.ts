// The tree of a chapter's HTML that the exports, the Markdown mirror and the history preview walk.

interface HtmlText {
  kind: 'text';
  text: string;
}

export interface HtmlElement {
  kind: 'element';
  /** As the HTML parser names it (lower case for HTML elements); the root of a read chapter is "#root". */
  name: string;
  attributes: Record<string, string>;
  children: HtmlNode[];
}

export type HtmlNode = HtmlText | HtmlElement;

/** The text of all text nodes inside, in order. */
export function textContent(node: HtmlNode): string {
  return node.kind === 'text' ? node.text : node.children.map(textContent).join('');
}

/** The heading level of h1 … h6, or 0. */
export function headingLevel(node: HtmlNode): number {
  return node.kind === 'element' && /^h[1-6]$/.test(node.name) ? Number(node.name[1]) : 0;
}

const BLOCK_ELEMENTS = new Set([
  'p', 'div', 'h1', 'h2', 'h3', 'h4', 'h5', 'h6', 'blockquote', 'ul', 'ol', 'li', 'pre', 'hr',
  'section', 'article', 'header', 'footer', 'figure', 'table', 'thead', 'tbody', 'tr', 'td', 'th',
  'dl', 'dt', 'dd',
]);

export function isBlockElement(node: HtmlNode): boolean {
  return node.kind === 'element' && BLOCK_ELEMENTS.has(node.name);
}

/** Top-level nodes as blocks: each block element alone, each run of inline nodes between them together. */
export function topLevelBlocks(root: HtmlElement): HtmlNode[][] {
  const blocks: HtmlNode[][] = [];
  let inline: HtmlNode[] | null = null;
  for (const node of root.children) {
    if (isBlockElement(node)) {
      inline = null;
      blocks.push([node]);
    } else {
      if (inline === null) blocks.push((inline = []));
      inline.push(node);
    }
  }
  return blocks;
}
