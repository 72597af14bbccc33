// The main part of a Word document made ready for the Word reader, and counted for the notices:
// automatic numbers (第一章 from a numbered heading style, list labels 1. ① (1)) are written into
// the paragraphs' text as Word draws them, since the reader keeps none of them; the generated table
// of contents (its field's result and paragraphs in a contents style) is taken out, since the
// book's chapters come from its headings; comments and tracked changes are counted (the reader
// leaves comments out and shows the text as if every change were accepted).
import { WordNumbering } from './wordNumbering';
import { attribute, child, parseWordXml, W, wordElements } from './wordXml';

export interface WordParts {
  document: string;
  styles: string | null;
  numbering: string | null;
}

export interface PreparedDocument {
  /** The main part rewritten, or null when nothing needed to change. */
  document: string | null;
  comments: number;
  changes: number;
  /** Lines of the generated table of contents that were taken out. */
  contentsLines: number;
}

const XML_NAMESPACE = 'http://www.w3.org/XML/1998/namespace';
const CONTENTS_STYLE = /^(?:toc|contents|目录)\s?(?:\d|heading|标题)$/i;
const CONTENTS_FIELD = /^\s*TOC\b/i;
// A change the reader accepted: a run inserted, deleted or moved (not the mark of an inserted paragraph).
const CHANGE = /<w:(?:ins|del|moveFrom|moveTo)\b[^>]*[^/]>/g;
const COMMENT_REFERENCE = /<w:commentReference\b[^>]*w:id="([^"]*)"/g;

function styleNames(styles: Document | null): Map<string, string> {
  const names = new Map<string, string>();
  if (!styles) return names;
  for (const style of wordElements(styles, 'style')) names.set(attribute(style, 'styleId') ?? '', attribute(child(style, 'name'), 'val') ?? '');
  return names;
}

const paragraphOf = (node: Element): Element | null => {
  for (let parent = node.parentElement; parent; parent = parent.parentElement) if (parent.localName === 'p' && parent.namespaceURI === W) return parent;
  return null;
};

/**
 * The generated table of contents: the paragraphs in a contents style, and the text of the TOC
 * field's result (its last line may share a paragraph with the book's first words, which stay).
 */
function generatedContents(document: Document, names: ReadonlyMap<string, string>) {
  const styled = new Set<Element>();
  const texts = new Set<Element>();
  const fields: { instruction: string; separated: boolean }[] = [];
  const inContents = () => fields.some((field) => field.separated && CONTENTS_FIELD.test(field.instruction));
  for (const element of wordElements(document, '*')) {
    switch (element.localName) {
      case 'p': {
        const style = attribute(child(child(element, 'pPr'), 'pStyle'), 'val');
        if (style !== null && CONTENTS_STYLE.test(names.get(style) ?? style)) styled.add(element);
        break;
      }
      case 'fldChar': {
        const type = attribute(element, 'fldCharType');
        if (type === 'begin') fields.push({ instruction: '', separated: false });
        else if (type === 'separate' && fields.length > 0) fields.at(-1)!.separated = true;
        else if (type === 'end') fields.pop();
        break;
      }
      case 'instrText':
        if (fields.length > 0) fields.at(-1)!.instruction += element.textContent ?? '';
        break;
      case 't':
        if (inContents()) texts.add(element);
        break;
    }
  }
  for (const simple of wordElements(document, 'fldSimple')) {
    if (CONTENTS_FIELD.test(attribute(simple, 'instr') ?? '')) for (const text of wordElements(simple, 't')) texts.add(text);
  }
  return { styled, texts };
}

/** Takes the generated contents out; answers how many of its lines held text. */
function removeContents({ styled, texts }: ReturnType<typeof generatedContents>): number {
  const paragraphs = new Set<Element>(styled);
  for (const text of texts) {
    const paragraph = paragraphOf(text);
    if (paragraph) paragraphs.add(paragraph);
  }
  let lines = 0;
  for (const paragraph of paragraphs) {
    const own = wordElements(paragraph, 't');
    const whole = styled.has(paragraph) || own.every((text) => texts.has(text));
    if (whole) {
      if ((paragraph.textContent ?? '').trim() !== '') lines += 1;
      paragraph.remove();
    } else {
      lines += 1;
      for (const text of own) if (texts.has(text)) text.remove();
    }
  }
  return lines;
}

/** Writes the label before the paragraph's first run and turns its list numbering off. */
function writeLabel(document: Document, paragraph: Element, label: string): void {
  let properties = child(paragraph, 'pPr');
  if (!properties) {
    properties = document.createElementNS(W, 'w:pPr');
    paragraph.insertBefore(properties, paragraph.firstChild);
  }
  child(properties, 'numPr')?.remove();
  const numbering = document.createElementNS(W, 'w:numPr');
  for (const [name, value] of [['ilvl', '0'], ['numId', '0']] as const) {
    const setting = document.createElementNS(W, `w:${name}`);
    setting.setAttributeNS(W, 'w:val', value);
    numbering.appendChild(setting);
  }
  properties.appendChild(numbering);
  if (label === '') return;
  const run = document.createElementNS(W, 'w:r');
  const text = document.createElementNS(W, 'w:t');
  text.setAttributeNS(XML_NAMESPACE, 'xml:space', 'preserve');
  text.textContent = label;
  run.appendChild(text);
  paragraph.insertBefore(run, properties.nextSibling);
}

function countMatches(text: string, pattern: RegExp): number {
  pattern.lastIndex = 0;
  let count = 0;
  while (pattern.exec(text)) count += 1;
  return count;
}

function commentCount(text: string): number {
  const ids = new Set<string>();
  COMMENT_REFERENCE.lastIndex = 0;
  for (let match = COMMENT_REFERENCE.exec(text); match; match = COMMENT_REFERENCE.exec(text)) ids.add(match[1]!);
  return ids.size;
}

export function prepareWordDocument(parts: WordParts): PreparedDocument {
  const counts = { comments: commentCount(parts.document), changes: countMatches(parts.document, CHANGE) };
  // The document is parsed only when it has numbers or a table of contents to deal with.
  const numbered = parts.document.includes('<w:numPr') || (parts.styles?.includes('<w:numPr') ?? false);
  const contents = /TOC|toc|Contents|目录/.test(parts.document);
  const document = numbered || contents ? parseWordXml(parts.document) : null;
  if (!document) return { document: null, contentsLines: 0, ...counts };

  const stylesDocument = parseWordXml(parts.styles);
  const names = styleNames(stylesDocument);
  const generated = generatedContents(document, names);
  const contentsLines = removeContents(generated);
  const numbering = new WordNumbering(parseWordXml(parts.numbering), stylesDocument);
  let changed = generated.styled.size > 0 || generated.texts.size > 0;
  for (const paragraph of wordElements(document, 'p')) {
    const numberedParagraph = numbering.next(paragraph, attribute(child(child(paragraph, 'pPr'), 'pStyle'), 'val'));
    if (!numberedParagraph || numberedParagraph.bullet) continue;
    writeLabel(document, paragraph, numberedParagraph.label);
    changed = true;
  }
  return { document: changed ? new XMLSerializer().serializeToString(document) : null, contentsLines, ...counts };
}
