// Hard-wrapped text: a file whose paragraphs were broken into lines of one width (as classics are
// kept on the web), so that most lines end mid-sentence. Joining puts each such line together with
// the next; headings, blank lines and a table of contents' page-numbered lines are never joined.
import type { ManuscriptBlock } from '../manuscript';
import { escapeHtml, normalizeLine, trimLine } from '../text/textBlocks';
import { hasPageNumber } from './contentsKeys';
import type { Line } from './lines';

/** What a sentence (or a quotation closing it) ends with. */
const SENTENCE_END = /[。！？!?…；;：:”’」』）)】》—～~.]$/;
const LATIN_END = /[A-Za-z0-9]$/;
const LATIN_START = /^[A-Za-z0-9]/;

/** Columns on a terminal: CJK and full-width characters take two. */
function displayWidth(text: string): number {
  let width = 0;
  for (const character of text) {
    const code = character.codePointAt(0)!;
    const wide =
      (code >= 0x1100 && code <= 0x115f) ||
      (code >= 0x2e80 && code <= 0xa4cf) ||
      (code >= 0xac00 && code <= 0xd7a3) ||
      (code >= 0xf900 && code <= 0xfaff) ||
      (code >= 0xfe30 && code <= 0xfe4f) ||
      (code >= 0xff00 && code <= 0xff60) ||
      (code >= 0xffe0 && code <= 0xffe6) ||
      code >= 0x20000;
    width += wide ? 2 : 1;
  }
  return width;
}

export interface WrapLayout {
  /** Most lines end mid-sentence at a similar width. */
  found: boolean;
  /** The width most wrapped lines reach. */
  width: number;
  /** Indentation opens a paragraph (not every line is indented). */
  indentOpensParagraph: boolean;
}

const MIN_LINES = 20;
/** Share of text lines that end mid-sentence, and of those that reach the width. */
const OPEN_SHARE = 0.5;
const AT_WIDTH_SHARE = 0.6;
/** Lines wrapped at one width end a column or two short of it where a wide character did not fit. */
const WIDTH_SLACK = 2;
const INDENTED_SHARE = 0.7;
/** Text is wrapped for a screen or a page: wider lines are paragraphs of their own. */
const WIDEST_WRAP = 200;

const isBody = (line: Line) => line.text !== '' && !line.heading && !line.absorbed && !hasPageNumber(line.block.text);
const lineWidth = (line: Line) => displayWidth(line.block.text.trimEnd());

export function wrapLayout(lines: readonly Line[]): WrapLayout {
  const body = lines.filter(isBody);
  const open = body.filter((line) => !SENTENCE_END.test(line.text));
  const counts = new Map<number, number>();
  for (const line of open) {
    const width = lineWidth(line);
    counts.set(width, (counts.get(width) ?? 0) + 1);
  }
  // The width whose window (it and a few columns short of it) most open lines reach.
  let width = 0;
  let atWidth = 0;
  for (const candidate of counts.keys()) {
    let reached = 0;
    for (let slack = 0; slack <= WIDTH_SLACK; slack += 1) reached += counts.get(candidate - slack) ?? 0;
    if (reached > atWidth || (reached === atWidth && candidate > width)) {
      width = candidate;
      atWidth = reached;
    }
  }
  const indented = body.filter((line) => line.indented).length;
  return {
    found: body.length >= MIN_LINES && width <= WIDEST_WRAP && open.length >= OPEN_SHARE * body.length && atWidth >= AT_WIDTH_SHARE * open.length,
    width,
    indentOpensParagraph: indented < INDENTED_SHARE * body.length,
  };
}

/** The lines of one paragraph as one line: the first line's indentation, the rest run on. */
function joined(parts: readonly Line[]): Line {
  if (parts.length === 1) return parts[0]!;
  const first = parts[0]!;
  // Each line is tested on its own: a test of the growing text would read it all again each time.
  let before = trimLine(first.block.text);
  const pieces = [before];
  for (const part of parts.slice(1)) {
    const after = trimLine(part.block.text);
    if (after === '') continue;
    pieces.push(LATIN_END.test(before) && LATIN_START.test(after) ? ` ${after}` : after);
    before = after;
  }
  const text = pieces.join('');
  const lead = first.block.text.slice(0, first.block.text.length - first.block.text.trimStart().length);
  const block: ManuscriptBlock = { text: lead + text, html: `<p>${escapeHtml(text)}</p>`, headingLevel: null };
  return { ...first, block, text: normalizeLine(text) };
}

/** The lines with every wrapped line joined to the one after it; `titleIndex` is left alone. */
export function joinWrappedLines(lines: readonly Line[], layout: WrapLayout, titleIndex: number): { lines: Line[]; titleIndex: number } {
  const out: Line[] = [];
  let title = titleIndex;
  /** The paragraph being joined, and the width of its last line as the file had it. */
  let paragraph: Line[] = [];
  let lastWidth = 0;
  const endParagraph = () => {
    if (paragraph.length > 0) out.push(joined(paragraph));
    paragraph = [];
  };
  lines.forEach((line, index) => {
    const body = isBody(line) && index !== titleIndex;
    const last = paragraph.at(-1);
    const continues =
      body &&
      last !== undefined &&
      !(layout.indentOpensParagraph && line.indented) &&
      lastWidth >= layout.width - 2 * WIDTH_SLACK &&
      !SENTENCE_END.test(last.text);
    lastWidth = lineWidth(line);
    if (continues) {
      paragraph.push(line);
      return;
    }
    endParagraph();
    if (index === titleIndex) title = out.length;
    if (body) paragraph.push(line);
    else out.push(line);
  });
  endParagraph();
  return { lines: out, titleIndex: title };
}
