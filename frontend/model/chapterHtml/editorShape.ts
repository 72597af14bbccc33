// Chapter HTML in the shape the editor writes, read without the HTML parser. Word counts read the
// text of every chapter of a novel at start and on each save; over a long novel the parser takes
// three to seven times as long, the more the longer the paragraphs. The editor writes well-nested
// tags from a small set, quoted attributes, text and a few character references. For that shape the
// parser's tree is the tags nested as they come: no tag is closed or opened for the writer, nothing
// moves. Anything else (other elements, tags the parser would close or reopen, comments, other
// references, a bare "<" or "&", a carriage return or NUL) answers false and is left to the parser.
import type { HtmlVisitor } from './htmlVisitor';

/** What may stand inside an element: blocks and inline content, inline content only, or list items. */
type Content = 'flow' | 'inline' | 'items';

const TEXT_BLOCKS = new Set(['p', 'h1', 'h2', 'h3', 'h4', 'h5', 'h6']);
const FLOW_BLOCKS = new Set(['blockquote']);
const LISTS = new Set(['ul', 'ol']);
const INLINE = new Set(['strong', 'b', 'em', 'i', 's', 'del', 'strike', 'u', 'code', 'a', 'span', 'sub', 'sup', 'mark']);

/** What an element holds, or null when it may not start inside `within`. */
function contentOf(name: string, within: Content): Content | null {
  if (within === 'items') return name === 'li' ? 'flow' : null;
  if (INLINE.has(name)) return 'inline';
  if (within === 'inline') return null;
  if (TEXT_BLOCKS.has(name)) return 'inline';
  if (FLOW_BLOCKS.has(name)) return 'flow';
  if (LISTS.has(name)) return 'items';
  return null;
}

// The tokenizer's white space; a carriage return is not taken here (the parser turns it into a
// line feed first), so a tag holding one is left to the parser.
const SPACE = '[\\t\\n\\f ]';
const ATTRIBUTE = `${SPACE}+[^\\t\\n\\f\\r\\0 "'>/=]+(?:${SPACE}*=${SPACE}*(?:"[^"]*"|'[^']*'|[^\\t\\n\\f\\r\\0 "'=<>\`]+))?`;
const REFERENCE = '&(amp|lt|gt|quot|apos|nbsp|#[0-9]{1,7}|#[xX][0-9A-Fa-f]{1,6});';
const TOKEN = new RegExp(
  [
    `<\\/([A-Za-z][A-Za-z0-9]*)${SPACE}*>`, // 1: end tag
    `<([A-Za-z][A-Za-z0-9]*)((?:${ATTRIBUTE})*)${SPACE}*\\/?>`, // 2, 3: start tag and its attributes
    REFERENCE, // 4
    '([^<&\\0\\r\\u00A0]+)', // 5: text
    '(\\u00A0)', // 6
    '[^]', // anything else: "<", "&", NUL or CR the parser has its own rules for
  ].join('|'),
  'gy',
);
const ATTRIBUTE_PARTS = new RegExp(`${SPACE}+([^\\t\\n\\f "'>/=]+)(?:${SPACE}*=${SPACE}*(?:"([^"]*)"|'([^']*)'|([^\\t\\n\\f "'=<>\`]+)))?`, 'g');
const VALUE_REFERENCE = new RegExp(`${REFERENCE}|&|[\\r\\0]`, 'g');

/** Spaces and end tags before the first content belong to no body and are dropped, unless the parser acts on one there. */
const LEADING = new RegExp(`^(?:${SPACE}|<\\/([A-Za-z][A-Za-z0-9]*)${SPACE}*>)+`);
const LEADING_END_TAG = new RegExp(`<\\/([A-Za-z][A-Za-z0-9]*)`, 'g');
const ACTED_ON_BEFORE_BODY = new Set(['br', 'html', 'head', 'body']);

const NAMED: Record<string, string> = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" };

/** A reference the parser decodes as written, or null when its own rules apply. */
function decodeReference(reference: string, noBreakSpace: string): string | null {
  if (reference[0] !== '#') return reference === 'nbsp' ? noBreakSpace : NAMED[reference]!;
  const hex = reference[1] === 'x' || reference[1] === 'X';
  const code = Number.parseInt(reference.slice(hex ? 2 : 1), hex ? 16 : 10);
  const kept = (code === 0x09 || code === 0x0a || code >= 0x20) && !(code >= 0x7f && code <= 0x9f) && !(code >= 0xd800 && code <= 0xdfff) && code <= 0x10ffff;
  if (!kept) return null;
  return code === 0xa0 ? noBreakSpace : String.fromCodePoint(code);
}

function decodeValue(raw: string): string | null {
  let failed = false;
  const value = raw.replace(VALUE_REFERENCE, (whole, reference?: string) => {
    const decoded = reference === undefined ? null : decodeReference(reference, '\u00A0');
    if (decoded === null) failed = true;
    return decoded ?? whole;
  });
  return failed ? null : value;
}

/** The attributes of a start tag, the first of each name kept as the parser keeps it; null when a value needs the parser. */
function readAttributes(source: string): Record<string, string> | null {
  const attributes: Record<string, string> = {};
  for (const match of source.matchAll(ATTRIBUTE_PARTS)) {
    const name = match[1]!.toLowerCase();
    if (name in attributes) continue;
    const value = decodeValue(match[2] ?? match[3] ?? match[4] ?? '');
    if (value === null) return null;
    attributes[name] = value;
  }
  return attributes;
}

const NO_ATTRIBUTES: Record<string, string> = Object.freeze({}) as Record<string, string>;

/**
 * Reads `html` into `visitor` when it has the editor's shape and answers true; answers false as
 * soon as it finds something only the parser can read (the visitor then holds a part, to be thrown away).
 */
export function walkEditorShape(html: string, visitor: HtmlVisitor): boolean {
  if (html.startsWith('\uFEFF')) return false;
  const lead = LEADING.exec(html)?.[0] ?? '';
  for (const [, name] of lead.matchAll(LEADING_END_TAG)) {
    if (ACTED_ON_BEFORE_BODY.has(name!.toLowerCase())) return false;
  }
  const open: string[] = [];
  const contents: Content[] = ['flow'];
  let linkDepth = 0;
  TOKEN.lastIndex = lead.length;
  while (TOKEN.lastIndex < html.length && !visitor.done) {
    const match = TOKEN.exec(html)!;
    const [, endTag, startTag, attributeSource, reference, text, noBreakSpace] = match;
    if (text !== undefined) visitor.text(text);
    else if (noBreakSpace !== undefined) visitor.text(' ');
    else if (startTag !== undefined) {
      const name = startTag.toLowerCase();
      const within = contents[contents.length - 1]!;
      const isVoid = name === 'br' || (name === 'hr' && within === 'flow');
      const content = isVoid ? null : contentOf(name, within);
      if (!isVoid && (content === null || (name === 'a' && linkDepth > 0))) return false;
      let attributes = NO_ATTRIBUTES;
      if (visitor.wantsAttributes && attributeSource !== '') {
        const read = readAttributes(attributeSource!);
        if (read === null) return false;
        attributes = read;
      }
      visitor.start(name, attributes);
      if (isVoid) visitor.end();
      else {
        open.push(name);
        contents.push(content!);
        if (name === 'a') linkDepth += 1;
      }
    } else if (endTag !== undefined) {
      // Only the end tag of the element open last: any other the parser closes or ignores in its own way.
      const name = endTag.toLowerCase();
      if (open[open.length - 1] !== name) return false;
      open.pop();
      contents.pop();
      if (name === 'a') linkDepth -= 1;
      visitor.end();
    } else if (reference !== undefined) {
      const decoded = decodeReference(reference, ' ');
      if (decoded === null) return false;
      visitor.text(decoded);
    } else return false;
  }
  // The parser closes whatever is still open at the end.
  for (let depth = open.length; depth > 0; depth -= 1) visitor.end();
  return true;
}
