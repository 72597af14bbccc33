// The blocks of a Word document. The Word reader turns the document into HTML, loaded the first
// time a Word file is read; that HTML is parsed into an inert document (nothing in it loads or
// runs) and each top-level element becomes one block holding only the tags the editor keeps. The
// reader's footnotes and endnotes (a list at the end, linked both ways) are taken apart: each block
// keeps the notes it refers to, and the chapter it lands in puts them at its end.
import { trimWhitespace } from '../../model/text';
import { countedText, importText, wordPackageText, wordRefusalText } from '../importTexts';
import { ManuscriptError, type ImportLanguage, type ManuscriptBlock } from '../manuscript';
import { escapeHtml } from '../text/textBlocks';
import type { PreparedDocument } from './wordDocument';
import { wordPackageRefusal } from './wordPackage';

const KEPT_ELEMENTS = new Set(['p', 'br', 'strong', 'b', 'em', 'i', 'u', 's', 'del', 'blockquote', 'ul', 'ol', 'li', 'code']);
const BLOCK_START = /^<(?:p|blockquote|ul|ol)>/;
const TEXT_NODE = 3;
const ELEMENT_NODE = 1;

/** The reader's ids are given this prefix, so a note's links are told from the document's own. */
const NOTE_ID_PREFIX = 'tamsel-';
const NOTE_ID = new RegExp(`^${NOTE_ID_PREFIX}(?:footnote|endnote)-\\d+$`);
/** Where a note was referred to, until its chapter numbers it. */
export const NOTE_MARK = '\u0000';
/** The Word style the reader is told to mark as the work's title. */
const TITLE_CLASS = 'tamsel-title';

/** The node as editor HTML: kept elements without attributes, others replaced by their content. */
function rewrite(node: Node): string {
  if (node.nodeType === TEXT_NODE) return escapeHtml(node.nodeValue ?? '');
  if (node.nodeType !== ELEMENT_NODE) return '';
  const name = (node as Element).localName.toLowerCase();
  if (name === 'br') return '<br>';
  let inner = '';
  for (const child of node.childNodes) inner += rewrite(child);
  return KEPT_ELEMENTS.has(name) ? `<${name}>${inner}</${name}>` : inner;
}

function headingLevelOf(element: Element): number | null {
  const match = /^h([1-6])$/.exec(element.localName.toLowerCase());
  return match ? Number(match[1]) : null;
}

const isNoteList = (element: Element) =>
  element.localName === 'ol' && element.children.length > 0 && [...element.children].every((item) => NOTE_ID.test(item.id));

/** The note's content without its link back to the reference, or the space before its text. */
function noteHtml(item: Element): string {
  for (const back of item.querySelectorAll(`a[href^="#${NOTE_ID_PREFIX}"]`)) {
    const before = back.previousSibling;
    if (before?.nodeType === TEXT_NODE) before.nodeValue = (before.nodeValue ?? '').replace(/\s+$/, '');
    back.remove();
  }
  // Word sets a tab between a note's number and its text.
  return [...item.childNodes].map(rewrite).join('').trim().replace(/^<p>\s+/, '<p>');
}

/** The block's references to notes, each made one mark; answers the notes in their order. */
function takeReferences(element: Element, notes: ReadonlyMap<string, string>): string[] {
  const found: string[] = [];
  for (const link of element.querySelectorAll(`a[href^="#${NOTE_ID_PREFIX}"]`)) {
    const note = notes.get(link.getAttribute('href')!.slice(1));
    if (note === undefined) continue;
    found.push(note);
    const reference = link.parentElement?.localName === 'sup' && link.parentElement.childNodes.length === 1 ? link.parentElement : link;
    reference.replaceWith(element.ownerDocument.createTextNode(NOTE_MARK));
  }
  return found;
}

export function htmlBlocks(html: string): ManuscriptBlock[] {
  const body = new DOMParser().parseFromString(html, 'text/html').body;
  const notes = new Map<string, string>();
  for (const list of [...body.children].filter(isNoteList)) {
    for (const item of list.children) notes.set(item.id, noteHtml(item));
    list.remove();
  }
  return [...body.children].map((element) => {
    const referred = notes.size > 0 ? takeReferences(element, notes) : [];
    const rewritten = trimWhitespace(rewrite(element));
    const block: ManuscriptBlock = {
      text: (element.textContent ?? '').replaceAll(NOTE_MARK, ''),
      html: rewritten === '' || BLOCK_START.test(rewritten) ? rewritten : `<p>${rewritten}</p>`,
      headingLevel: headingLevelOf(element),
    };
    if (element.classList.contains(TITLE_CLASS)) block.isTitle = true;
    if (referred.length > 0) block.notes = referred;
    return block;
  });
}

export interface WordBlocks {
  blocks: ManuscriptBlock[];
  /** What the writer is told was left out or changed, in that order. */
  notices: string[];
}

/** Reader messages about the style names it did not map, or images it could not show: nothing left out. */
const HARMLESS_MESSAGE = /^(?:Unrecognised (?:paragraph|run|table|numbering) style|Image of type .* is unlikely to display)/;

interface ReaderOutcome {
  html: string;
  images: number;
  otherContentOmitted: boolean;
}

function wordNotices(prepared: PreparedDocument, outcome: ReaderOutcome, notes: number, language: ImportLanguage): string[] {
  const notices: string[] = [];
  if (prepared.contentsLines > 0) notices.push(countedText('wordContents', prepared.contentsLines, language));
  if (notes > 0) notices.push(countedText('wordNotes', notes, language));
  if (prepared.changes > 0) notices.push(countedText('wordChanges', prepared.changes, language));
  if (prepared.comments > 0) notices.push(countedText('wordComments', prepared.comments, language));
  if (outcome.images > 0) notices.push(countedText('wordImages', outcome.images, language));
  if (outcome.otherContentOmitted) notices.push(importText('wordContentOmitted', language));
  return notices;
}

/** Fails with a `ManuscriptError` in the import's language when the file cannot be read or is refused. */
export async function readWordBlocks(bytes: ArrayBuffer, language: ImportLanguage): Promise<WordBlocks> {
  const view = new Uint8Array(bytes);
  const refusal = wordPackageRefusal(view);
  if (refusal) throw new ManuscriptError(wordPackageText(refusal, language));
  const [{ checkWordArchive, WordArchiveRefused }, { readWordParts }, { default: reader }] = await Promise.all([
    import('./wordArchive'),
    import('./wordParts'),
    import('mammoth/mammoth.browser.js'),
  ]);
  let prepared: PreparedDocument;
  let outcome: ReaderOutcome;
  try {
    await checkWordArchive(view);
    const parts = await readWordParts(view);
    if (!parts) throw new ManuscriptError(wordPackageText('notWord', language));
    prepared = parts.prepared;
    let images = 0;
    const result = await reader.convertToHtml(
      { arrayBuffer: parts.bytes },
      {
        styleMap: [`p[style-name='Title'] => h1.${TITLE_CLASS}:fresh`],
        idPrefix: NOTE_ID_PREFIX,
        convertImage: reader.images.imgElement(() => {
          images += 1;
          return Promise.resolve({ src: '' });
        }),
      },
    );
    outcome = {
      html: result.value,
      images,
      otherContentOmitted: result.messages.some((message) => message.type === 'warning' && !HARMLESS_MESSAGE.test(message.message)),
    };
  } catch (error) {
    if (error instanceof ManuscriptError) throw error;
    if (error instanceof WordArchiveRefused) throw new ManuscriptError(wordRefusalText(error.refusal, language));
    // A zip the readers cannot open was cut short or damaged; the reader's own words would only puzzle.
    console.warn('The Word reader could not read the file:', error);
    throw new ManuscriptError(wordPackageText('damaged', language));
  }
  const blocks = htmlBlocks(outcome.html);
  const notes = blocks.reduce((sum, block) => sum + (block.notes?.length ?? 0), 0);
  return { blocks, notices: wordNotices(prepared, outcome, notes, language) };
}
