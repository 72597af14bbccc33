// The whole novel as Markdown (UTF-8, no byte-order mark): the novel a level-1 heading, volumes
// and chapters below it, each chapter's HTML turned into Markdown.
import { pickText, type InterfaceLanguage } from '../i18n/language';
import type { Chapter, Novel, Volume } from '../library/records';
import { exportSections } from './chapterOrder';
import { contentTypes, novelExportFileName } from './fileNames';
import { headingLevel, textContent, type HtmlElement, type HtmlNode } from '../library/chapterHtml/nodes';
import { readChapterHtml } from '../library/chapterHtml/readChapterHtml';
import { saveExportText, type SaveResult } from './saveExportFile';

/** A backslash doubled and each of ` * _ [ ] ~ escaped. */
export function escapeMarkdown(text: string): string {
  return text.replace(/[\\`*_[\]~]/g, '\\$&');
}

function heading(level: number, text: string): string {
  return `${'#'.repeat(level)} ${text}`.trimEnd();
}

function wrap(marker: string, content: string): string {
  return content === '' ? '' : `${marker}${content}${marker}`;
}

/**
 * Code as written: a Markdown reader takes no escapes inside a code span, so the span is fenced
 * by one backtick more than the longest run of backticks inside it.
 */
function codeSpan(code: string): string {
  if (code === '') return '';
  const longestRun = Math.max(0, ...(code.match(/`+/g) ?? []).map((run) => run.length));
  const fence = '`'.repeat(longestRun + 1);
  const padding = code.startsWith('`') || code.endsWith('`') ? ' ' : '';
  return `${fence}${padding}${code}${padding}${fence}`;
}

function prefixLines(text: string, prefix: string): string {
  return text
    .split('\n')
    .map((line) => prefix + line)
    .join('\n');
}

function listItems(list: HtmlElement, shift: number): string {
  const ordered = list.name === 'ol';
  const start = Number.parseInt(list.attributes.start ?? '', 10);
  let number = Number.isFinite(start) && start >= 1 ? start : 1;
  const items: string[] = [];
  for (const child of list.children) {
    if (child.kind !== 'element' || child.name !== 'li') continue;
    const lines = children(child, shift)
      .trim()
      .split('\n')
      .filter((line) => line.trim() !== '');
    const marker = ordered ? `${number++}. ` : '- ';
    items.push(marker + lines.join('\n  '));
  }
  return `${items.join('\n')}\n\n`;
}

function children(element: HtmlElement, shift: number): string {
  return element.children.map((node) => nodeMarkdown(node, shift)).join('');
}

function nodeMarkdown(node: HtmlNode, shift: number): string {
  if (node.kind === 'text') return escapeMarkdown(node.text);
  const level = headingLevel(node);
  if (level > 0) return `${heading(Math.min(6, level + shift), children(node, shift).trim())}\n\n`;
  switch (node.name) {
    case 'p':
      return `${children(node, shift).trim()}\n\n`;
    case 'strong':
    case 'b':
      return wrap('**', children(node, shift));
    case 'em':
    case 'i':
      return wrap('*', children(node, shift));
    case 's':
    case 'del':
    case 'strike':
      return wrap('~~', children(node, shift));
    case 'code':
      return codeSpan(textContent(node));
    case 'br':
      return '\n';
    case 'hr':
      return '---\n\n';
    case 'blockquote':
      return `${prefixLines(children(node, shift).trim(), '> ')}\n\n`;
    case 'ul':
    case 'ol':
      return listItems(node, shift);
    case 'a': {
      const content = children(node, shift);
      const href = node.attributes.href;
      return href && content ? `[${content}](${href.replace(/\)/g, '\\)')})` : content;
    }
    default:
      return children(node, shift);
  }
}

/** A chapter's body; its own headings move `shift` levels down. */
export function chapterMarkdown(html: string, shift: number): string {
  return children(readChapterHtml(html), shift)
    .replace(/[^\S\n]+\n/g, '\n')
    .replace(/\n{3,}/g, '\n\n')
    .trim();
}

export function novelMarkdown(
  novel: Novel,
  chapters: readonly Chapter[],
  volumes: readonly Volume[],
  language: InterfaceLanguage,
): string {
  const hasVolumes = volumes.length > 0;
  const chapterLevel = hasVolumes ? 3 : 2;
  const blocks = [heading(1, escapeMarkdown(novel.name))];
  for (const section of exportSections(chapters, volumes)) {
    if (hasVolumes) {
      const title = section.volume ? section.volume.title : pickText('未分卷', 'Unfiled', language);
      blocks.push(heading(2, escapeMarkdown(title)));
    }
    for (const chapter of section.chapters) {
      blocks.push(heading(chapterLevel, escapeMarkdown(chapter.title)));
      const body = chapterMarkdown(chapter.content, chapterLevel);
      if (body !== '') blocks.push(body);
    }
  }
  return `${blocks.join('\n\n')}\n`;
}

export function exportNovelMarkdown(
  novel: Novel,
  chapters: readonly Chapter[],
  volumes: readonly Volume[],
  language: InterfaceLanguage,
): Promise<SaveResult> {
  const text = novelMarkdown(novel, chapters, volumes, language);
  return saveExportText(novelExportFileName('markdown', novel.name), text, contentTypes.markdown);
}
