// The whole novel as plain text: UTF-8 with a byte-order mark, blocks apart by blank lines.
import type { InterfaceLanguage } from '../i18n/language';
import type { Chapter, Novel, Volume } from '../library/records';
import { trimWhitespace } from '../library/text';
import { exportSections } from './chapterOrder';
import { contentTypes, novelExportFileName } from './fileNames';
import { isBlockElement, topLevelBlocks, type HtmlNode } from '../library/chapterHtml/nodes';
import { readChapterHtml } from '../library/chapterHtml/readChapterHtml';
import { novelSummaryLine } from './novelSummary';
import { saveExportText, type SaveResult } from './saveExportFile';

/** Stands where a nested block begins or ends until the block's text is finished (a noncharacter: never in text). */
const BLOCK_EDGE = '\uFDD0';
const BLOCK_EDGES = /\s*\uFDD0[\uFDD0\s]*/g;

function nodeText(node: HtmlNode): string {
  if (node.kind === 'text') return node.text;
  if (node.name === 'br') return '\n';
  const inner = node.children.map(nodeText).join('');
  // List items and the paragraphs of a quote keep their own lines.
  return isBlockElement(node) ? BLOCK_EDGE + inner + BLOCK_EDGE : inner;
}

function blockText(nodes: readonly HtmlNode[]): string {
  const text = nodes.map(nodeText).join('');
  return trimWhitespace(text.replace(BLOCK_EDGES, '\n'));
}

/** A chapter's text: each top-level block that holds text, one blank line apart. */
export function chapterPlainText(html: string): string {
  return topLevelBlocks(readChapterHtml(html))
    .map(blockText)
    .filter((text) => text !== '')
    .join('\n\n');
}

function chapterBlock(chapter: Chapter): string {
  return trimWhitespace(`${chapter.title}\n\n${chapterPlainText(chapter.content)}`);
}

export function novelPlainText(
  novel: Novel,
  chapters: readonly Chapter[],
  volumes: readonly Volume[],
  language: InterfaceLanguage,
): string {
  const blocks = [`${novel.name}\n\n${novelSummaryLine(chapters, language)}`];
  for (const section of exportSections(chapters, volumes)) {
    if (section.volume) blocks.push(`【${section.volume.title}】`);
    blocks.push(...section.chapters.map(chapterBlock));
  }
  return `\uFEFF${blocks.join('\n\n\n')}`;
}

export function exportNovelText(
  novel: Novel,
  chapters: readonly Chapter[],
  volumes: readonly Volume[],
  language: InterfaceLanguage,
): Promise<SaveResult> {
  const text = novelPlainText(novel, chapters, volumes, language);
  return saveExportText(novelExportFileName('text', novel.name), text, contentTypes.text);
}
