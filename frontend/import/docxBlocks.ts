// The blocks of a Word document. The Word reader turns the document into HTML, loaded the first
// time a Word file is read; that HTML is parsed into an inert document (nothing in it loads or
// runs) and each top-level element becomes one block holding only the tags the editor keeps.
import { trimWhitespace } from '../model/text';
import { wordRefusalText, wordUnreadableText } from './importTexts';
import { ManuscriptError, type ImportLanguage, type ManuscriptBlock } from './manuscript';
import { escapeHtml } from './textBlocks';

const KEPT_ELEMENTS = new Set(['p', 'br', 'strong', 'b', 'em', 'i', 'u', 's', 'del', 'blockquote', 'ul', 'ol', 'li', 'code']);
const BLOCK_START = /^<(?:p|blockquote|ul|ol)>/;
const TEXT_NODE = 3;
const ELEMENT_NODE = 1;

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

export function htmlBlocks(html: string): ManuscriptBlock[] {
  const body = new DOMParser().parseFromString(html, 'text/html').body;
  return [...body.children].map((element) => {
    const rewritten = trimWhitespace(rewrite(element));
    return {
      text: element.textContent ?? '',
      html: rewritten === '' || BLOCK_START.test(rewritten) ? rewritten : `<p>${rewritten}</p>`,
      headingLevel: headingLevelOf(element),
    };
  });
}

export interface WordBlocks {
  blocks: ManuscriptBlock[];
  /** The reader met content it could not convert. */
  contentOmitted: boolean;
}

/** What a reader's error says, on one line and not too long to show. */
function readerReason(error: unknown): string {
  const text = (error instanceof Error ? error.message : String(error)).replace(/\s+/g, ' ').trim();
  return text.length > REASON_LENGTH ? `${text.slice(0, REASON_LENGTH)}…` : text;
}

const REASON_LENGTH = 200;

/** Fails with a `ManuscriptError` in the import's language when the file cannot be read or is refused. */
export async function readWordBlocks(bytes: ArrayBuffer, language: ImportLanguage): Promise<WordBlocks> {
  const [{ checkWordArchive, WordArchiveRefused }, { default: reader }] = await Promise.all([
    import('./wordArchive'),
    import('mammoth/mammoth.browser.js'),
  ]);
  let result: Awaited<ReturnType<typeof reader.convertToHtml>>;
  try {
    await checkWordArchive(new Uint8Array(bytes));
    result = await reader.convertToHtml({ arrayBuffer: bytes });
  } catch (error) {
    if (error instanceof WordArchiveRefused) throw new ManuscriptError(wordRefusalText(error.refusal, language));
    throw new ManuscriptError(wordUnreadableText(readerReason(error), language));
  }
  return {
    blocks: htmlBlocks(result.value),
    contentOmitted: result.messages.some((message) => message.type === 'warning'),
  };
}
