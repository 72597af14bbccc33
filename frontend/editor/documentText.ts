// Reading the text of a chapter document: ranges, search matches, manual indents and section numbers.
import type { Node as ProseMirrorNode } from '@tiptap/pm/model';

/** Text between two positions, blocks joined by a line feed, a hard line break as a line feed. */
export function textBetweenBlocks(doc: ProseMirrorNode, from: number, to: number): string {
  return doc.textBetween(from, to, '\n', (leaf) => (leaf.type.name === 'hardBreak' ? '\n' : ''));
}

/** True when from and to are ordered positions inside the document. */
export function isValidRange(doc: ProseMirrorNode, from: unknown, to: unknown): from is number {
  return (
    Number.isInteger(from) &&
    Number.isInteger(to) &&
    (from as number) >= 0 &&
    (from as number) <= (to as number) &&
    (to as number) <= doc.content.size
  );
}

function escapeHtml(text: string): string {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}

/** A reply of the AI as paragraphs: blank lines separate paragraphs, single line feeds become breaks. */
export function replacementToHtml(replacement: string): string {
  return replacement
    .trim()
    .split(/\n{2,}/)
    .map((piece) => `<p>${escapeHtml(piece).replace(/\n/g, '<br>')}</p>`)
    .join('');
}

export interface TextRange {
  from: number;
  to: number;
}

/**
 * The first text run holding one of the query's words (longest word tried first in each run).
 * A word that crosses two differently formatted runs is not found.
 */
export function findFirstMatch(doc: ProseMirrorNode, query: string): TextRange | null {
  const words = [...new Set(query.trim().split(/\s+/).filter(Boolean))]
    .sort((a, b) => b.length - a.length)
    .map((word) => word.toLocaleLowerCase('zh-CN'));
  if (words.length === 0) return null;
  let match: TextRange | null = null;
  doc.descendants((node, pos) => {
    if (match) return false;
    if (!node.isText || !node.text) return true;
    const run = node.text.toLocaleLowerCase('zh-CN');
    for (const word of words) {
      const index = run.indexOf(word);
      if (index >= 0) {
        match = { from: pos + index, to: pos + index + word.length };
        return false;
      }
    }
    return false;
  });
  return match;
}

const indentCharacter = /[\u3000\u00A0\t ]/;

/**
 * Length of a manual indent at the start of a paragraph's text: the leading run of ideographic spaces,
 * no-break spaces, tabs and spaces when it holds an ideographic space or a tab or is at least two long;
 * one ordinary space is not an indent.
 */
export function leadingIndentLength(text: string): number {
  let length = 0;
  while (length < text.length && indentCharacter.test(text.charAt(length))) length += 1;
  const run = text.slice(0, length);
  if (length === 0) return 0;
  if (run.includes('\u3000') || run.includes('\t') || length >= 2) return length;
  return 0;
}

export interface ManualIndent {
  /** Position of the first character of the paragraph. */
  from: number;
  length: number;
}

/** The first characters of a paragraph up to its first one that cannot be part of an indent. */
function leadingIndentRun(paragraph: ProseMirrorNode): string {
  let run = '';
  for (let index = 0; index < paragraph.childCount; index += 1) {
    const child = paragraph.child(index);
    if (!child.isText || !child.text) break;
    let end = 0;
    while (end < child.text.length && indentCharacter.test(child.text.charAt(end))) end += 1;
    run += child.text.slice(0, end);
    if (end < child.text.length) break;
  }
  return run;
}

const paragraphIndented = new WeakMap<ProseMirrorNode, boolean>();

/**
 * How many top-level paragraphs begin with a manual indent, as manualIndents(doc).length. Each
 * paragraph is read once for as long as the editor keeps it (an edit leaves the other blocks the
 * same objects), so a keystroke reads one paragraph.
 */
export function countManualIndents(doc: ProseMirrorNode): number {
  let count = 0;
  doc.forEach((node) => {
    if (node.type.name !== 'paragraph') return;
    let indented = paragraphIndented.get(node);
    if (indented === undefined) {
      indented = leadingIndentLength(leadingIndentRun(node)) > 0;
      paragraphIndented.set(node, indented);
    }
    if (indented) count += 1;
  });
  return count;
}

/** The top-level paragraphs that begin with a manual indent, in document order. */
export function manualIndents(doc: ProseMirrorNode): ManualIndent[] {
  const found: ManualIndent[] = [];
  doc.forEach((node, offset) => {
    if (node.type.name !== 'paragraph') return;
    const length = leadingIndentLength(leadingIndentRun(node));
    if (length > 0) found.push({ from: offset + 1, length });
  });
  return found;
}

const chineseNumerals = ['一', '二', '三', '四', '五', '六', '七', '八', '九', '十'];
const sectionLine = /^(?:[一二三四五六七八九十]+|\d+)[、.]?$/;

/** How many lines of the document are section numbers already. */
export function countSectionLines(doc: ProseMirrorNode): number {
  return textBetweenBlocks(doc, 0, doc.content.size)
    .split('\n')
    .filter((line) => sectionLine.test(line.trim())).length;
}

/** The label of the next section: digits in English; 一 to 十 and then digits in Chinese. */
export function nextSectionLabel(existing: number, language: 'zh-CN' | 'en'): string {
  const next = existing + 1;
  if (language === 'en' || next > chineseNumerals.length) return String(next);
  return chineseNumerals[next - 1] as string;
}
