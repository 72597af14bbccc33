// Chapter HTML read into a small tree for the exports. The editor writes well-formed HTML, so a
// tokenizer that nests tags as they come is enough, and it runs without a DOM.

export interface HtmlText {
  kind: 'text';
  text: string;
}

export interface HtmlElement {
  kind: 'element';
  /** Lower case; the root of a read document is "#root". */
  name: string;
  attributes: Record<string, string>;
  children: HtmlNode[];
}

export type HtmlNode = HtmlText | HtmlElement;

/** Elements that never hold children. */
const VOID_ELEMENTS = new Set(['br', 'hr', 'img', 'input', 'meta', 'link']);

const NAMED_REFERENCES: Record<string, string> = {
  amp: '&',
  lt: '<',
  gt: '>',
  quot: '"',
  apos: "'",
  nbsp: ' ',
};

const REFERENCE = /&(?:#(\d+)|#[xX]([0-9A-Fa-f]+)|([A-Za-z]+));/g;

function fromCodePoint(code: number): string {
  const valid = code > 0 && code <= 0x10ffff && !(code >= 0xd800 && code <= 0xdfff);
  return valid ? String.fromCodePoint(code) : '\uFFFD';
}

/** Character references decoded; `&nbsp;` is an ordinary space, unknown names stay as written. */
export function decodeReferences(text: string): string {
  if (!text.includes('&')) return text;
  return text.replace(REFERENCE, (whole, decimal?: string, hex?: string, name?: string) => {
    if (decimal !== undefined) return fromCodePoint(Number.parseInt(decimal, 10));
    if (hex !== undefined) return fromCodePoint(Number.parseInt(hex, 16));
    return NAMED_REFERENCES[name!] ?? whole;
  });
}

const ATTRIBUTES = String.raw`(?:\s+[^\s"'>/=]+(?:\s*=\s*(?:"[^"]*"|'[^']*'|[^\s"'=<>\x60]+))?)*`;
const TOKEN = new RegExp(
  [
    String.raw`(<!--[^]*?(?:-->|$)|<[!?][^>]*>)`, // 1: comment, doctype or processing instruction
    String.raw`<\/([A-Za-z][A-Za-z0-9:-]*)\s*>`, // 2: closing tag
    String.raw`<([A-Za-z][A-Za-z0-9:-]*)(${ATTRIBUTES})\s*(\/?)>`, // 3, 4, 5: opening tag
    String.raw`([^<]+|<)`, // 6: text, or a "<" that starts no tag
  ].join('|'),
  'gy',
);
const ATTRIBUTE = /([^\s"'>/=]+)(?:\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'=<>`]+)))?/g;

function readAttributes(source: string): Record<string, string> {
  const attributes: Record<string, string> = {};
  for (const match of source.matchAll(ATTRIBUTE)) {
    const name = match[1]!.toLowerCase();
    if (name in attributes) continue;
    attributes[name] = decodeReferences(match[2] ?? match[3] ?? match[4] ?? '');
  }
  return attributes;
}

export function readHtml(html: string): HtmlElement {
  const root: HtmlElement = { kind: 'element', name: '#root', attributes: {}, children: [] };
  const open: HtmlElement[] = [root];
  const current = () => open[open.length - 1]!;
  TOKEN.lastIndex = 0;
  let match: RegExpExecArray | null;
  while (TOKEN.lastIndex < html.length && (match = TOKEN.exec(html)) !== null) {
    const [, comment, closing, opening, attributes, selfClosing, text] = match;
    if (comment !== undefined) continue;
    if (text !== undefined) {
      const decoded = decodeReferences(text);
      const last = current().children.at(-1);
      if (last?.kind === 'text') last.text += decoded;
      else current().children.push({ kind: 'text', text: decoded });
    } else if (closing !== undefined) {
      const name = closing.toLowerCase();
      let index = open.length - 1;
      while (index > 0 && open[index]!.name !== name) index -= 1;
      // No open element of that name: everything but the root is closed.
      open.length = Math.max(1, index);
    } else {
      const element: HtmlElement = {
        kind: 'element',
        name: opening!.toLowerCase(),
        attributes: readAttributes(attributes ?? ''),
        children: [],
      };
      current().children.push(element);
      if (selfClosing !== '/' && !VOID_ELEMENTS.has(element.name)) open.push(element);
    }
  }
  return root;
}

export function isElement(node: HtmlNode, ...names: string[]): node is HtmlElement {
  return node.kind === 'element' && (names.length === 0 || names.includes(node.name));
}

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
