// The text content of chapter HTML without building a document. Word counts, summaries and the
// Markdown mirror read the text of every chapter of a novel; parsing each one into a document
// made opening a long novel take seconds. The editor writes plain tags with quoted attributes,
// text and a few character references; for exactly that shape the text is the input with the
// tags left out and the references decoded. Anything else (comments, raw-text elements, tables,
// other references, bare "<" or "&") answers null and is left to the real HTML parser.

/** The rest of a tag after its name: its attributes, quoted values taken whole (they may hold "<" or ">"). */
export const TAG_ATTRIBUTES_AND_END = String.raw`(?:[^<>"']|"[^"]*"|'[^']*')*>`;

/** A tag's name and then its attributes. */
const TAG_NAME_AND_REST = String.raw`([A-Za-z][A-Za-z0-9-]*)${TAG_ATTRIBUTES_AND_END}`;

const TOKEN = new RegExp(
  String.raw`<\/?${TAG_NAME_AND_REST}|&(amp|lt|gt|quot|apos|nbsp|#[0-9]{1,7}|#[xX][0-9A-Fa-f]{1,6});|[^<&\0\r]+|[^]`,
  'gy',
);

/**
 * Elements whose content the parser does not read as plain body text: raw text and RCDATA,
 * head-only and document elements, templates, tables (text in them can move), the elements that
 * drop a newline right after their start tag, foreign content, and select (it drops text outside
 * its options).
 */
const PARSER_SPECIAL = new Set([
  'script', 'style', 'textarea', 'title', 'xmp', 'iframe', 'noembed', 'noframes', 'noscript', 'plaintext',
  'template', 'html', 'head', 'body', 'frameset', 'frame', 'meta', 'link', 'base', 'basefont', 'bgsound',
  'table', 'caption', 'colgroup', 'col', 'tbody', 'thead', 'tfoot', 'tr', 'td', 'th', 'pre', 'listing',
  'svg', 'math', 'select',
]);

const LEADING_OUTSIDE_BODY = new RegExp(String.raw`^(?:[\t\n\f ]|<\/${TAG_NAME_AND_REST})+`);

const NAMED: Record<string, string> = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'", nbsp: '\u00A0' };

/** A numeric reference the parser keeps as written; the rest (controls, C1, surrogates) is left to it. */
function numericReference(reference: string): string | null {
  const code = reference[1] === 'x' || reference[1] === 'X' ? Number.parseInt(reference.slice(2), 16) : Number.parseInt(reference.slice(1), 10);
  const kept = (code === 0x09 || code === 0x0a || code >= 0x20) && !(code >= 0x7f && code <= 0x9f) && !(code >= 0xd800 && code <= 0xdfff) && code <= 0x10ffff;
  return kept ? String.fromCodePoint(code) : null;
}

/** The text content of `html` as the HTML parser would give it, or null when that needs the parser. */
export function simpleHtmlText(html: string): string | null {
  // Spaces and stray end tags before the first content belong to no body, unless one of the
  // end tags is one the parser acts on there ("</br>", "</body>", …).
  const lead = LEADING_OUTSIDE_BODY.exec(html)?.[0] ?? '';
  for (const [, name] of lead.matchAll(/<\/([A-Za-z][A-Za-z0-9-]*)/g)) {
    const lower = name!.toLowerCase();
    if (lower === 'br' || PARSER_SPECIAL.has(lower)) return null;
  }
  let text = '';
  TOKEN.lastIndex = lead.length;
  while (TOKEN.lastIndex < html.length) {
    const match = TOKEN.exec(html);
    if (!match) return null;
    const [token, tagName, reference] = match;
    if (tagName !== undefined) {
      if (PARSER_SPECIAL.has(tagName.toLowerCase())) return null;
    } else if (reference !== undefined) {
      const decoded = reference[0] === '#' ? numericReference(reference) : NAMED[reference]!;
      if (decoded === null) return null;
      text += decoded;
    } else if (token.length === 1 && '<&\0\r'.includes(token)) {
      // A bare "<" or "&", a NUL or a carriage return: the parser's own rules decide.
      return null;
    } else {
      text += token;
    }
  }
  return text;
}
