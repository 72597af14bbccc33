// The whole novel as a Word document: an A4 title page, then volumes and chapters as headings
// with the chapters' HTML as paragraphs, runs and lists. Loaded only when a Word file is asked for.
import {
  AlignmentType,
  BorderStyle,
  Document,
  HeadingLevel,
  LevelFormat,
  LineRuleType,
  Packer,
  Paragraph,
  ShadingType,
  TextRun,
  type IParagraphOptions,
  type IRunOptions,
  type ILevelsOptions,
} from 'docx';
import { pickText, type InterfaceLanguage } from '../i18n/language';
import type { Chapter, Novel, Volume } from '../model/records';
import { exportSections } from './chapterOrder';
import { contentTypes, novelExportFileName } from './fileNames';
import { headingLevel, isBlockElement, textContent, type HtmlElement, type HtmlNode } from '../model/chapterHtml/nodes';
import { readChapterHtml } from '../model/chapterHtml/readChapterHtml';
import { novelSummaryLine } from './novelSummary';
import { saveExportFile, type SaveResult } from './saveExportFile';

// Fonts every Word on Windows has; a document names one font for each script, and LibreOffice on Linux
// draws these with the system's Chinese sans-serif font (Noto Sans CJK) and with Carlito, Calibri's
// metric twin, where it is installed. PingFang SC and Aptos are on macOS and in recent Office only.
const CHINESE_FONT = 'Microsoft YaHei';
const LATIN_FONT = 'Calibri';
const CODE_FONT = { ascii: 'Consolas', hAnsi: 'Consolas', eastAsia: CHINESE_FONT, cs: CHINESE_FONT };
const BODY_LINE = 492;
const LINE_HEIGHTS: Record<string, number> = { compact: 360, comfortable: 432, relaxed: 492, spacious: 576 };
const TEXT_COLORS: Record<string, string> = {
  brown: '7A4B2E',
  red: 'B42318',
  green: '287A4B',
  blue: '2563A6',
  muted: '78716C',
};
const BULLETS = ['•', '◦', '▪'];
const LIST_LEVELS = 6;

function lineSpacing(line: number, before?: number, after?: number) {
  return { line, lineRule: LineRuleType.AUTO, before, after };
}

// ---- Runs ----

interface RunFormat {
  bold?: boolean;
  italics?: boolean;
  strike?: boolean;
  code?: boolean;
  size?: number;
  color?: string;
}

function runOptions(format: RunFormat): IRunOptions {
  return {
    bold: format.bold,
    italics: format.italics,
    strike: format.strike,
    font: format.code ? CODE_FONT : undefined,
    size: format.size,
    color: format.color,
  };
}

function spanFormat(element: HtmlElement, outer: RunFormat): RunFormat {
  const format = { ...outer };
  const fontSize = Number(element.attributes['data-font-size']);
  if (Number.isFinite(fontSize) && fontSize >= 10 && fontSize <= 36) format.size = Math.round(fontSize * 2);
  const color = TEXT_COLORS[element.attributes['data-text-color'] ?? ''];
  if (color) format.color = color;
  return format;
}

function elementFormat(element: HtmlElement, outer: RunFormat): RunFormat {
  switch (element.name) {
    case 'strong':
    case 'b':
      return { ...outer, bold: true };
    case 'em':
    case 'i':
      return { ...outer, italics: true };
    case 's':
    case 'del':
    case 'strike':
      return { ...outer, strike: true };
    case 'code':
      return { ...outer, code: true };
    case 'span':
      return spanFormat(element, outer);
    default:
      return outer;
  }
}

/** Collects the runs of inline content; nested blocks (a quote's paragraphs) start new lines. */
class RunWriter {
  readonly runs: TextRun[] = [];
  private lineHasContent = false;
  private trailingBreaks = 0;

  constructor(private readonly preformatted = false) {}

  write(nodes: readonly HtmlNode[], format: RunFormat = {}): this {
    for (const node of nodes) {
      if (node.kind === 'text') this.text(node.text, format);
      else if (node.name === 'br') this.lineBreak();
      else if (isBlockElement(node)) {
        if (this.lineHasContent) this.lineBreak();
        this.write(node.children, format);
        if (this.lineHasContent) this.lineBreak();
      } else this.write(node.children, elementFormat(node, format));
    }
    return this;
  }

  /** No line break is left dangling at the end of the paragraph. */
  finish(): TextRun[] {
    while (this.trailingBreaks > 0) {
      this.runs.pop();
      this.trailingBreaks -= 1;
    }
    return this.runs;
  }

  private lineBreak(): void {
    this.runs.push(new TextRun({ break: 1 }));
    this.trailingBreaks += 1;
    this.lineHasContent = false;
  }

  private text(raw: string, format: RunFormat): void {
    if (!this.preformatted) return this.push(raw.replace(/[\t\n\r ]+/g, ' '), format);
    raw.split(/\r?\n/).forEach((line, index) => {
      if (index > 0) this.lineBreak();
      this.push(line, { ...format, code: true });
    });
  }

  /** White space at the start of a line is left out, as between a quote's paragraphs. */
  private push(text: string, format: RunFormat): void {
    if (text === '' || (!this.preformatted && !this.lineHasContent && text.trim() === '')) return;
    this.runs.push(new TextRun({ ...runOptions(format), text }));
    this.trailingBreaks = 0;
    this.lineHasContent = true;
  }
}

function hasText(nodes: readonly HtmlNode[]): boolean {
  return nodes.some((node) => textContent(node).trim() !== '');
}

// ---- Lists ----

type ListKind = 'bullet' | 'ordered';

interface ListDefinition {
  reference: string;
  levels: ILevelsOptions[];
}

function listLevels(kind: ListKind, start: number): ILevelsOptions[] {
  return Array.from({ length: LIST_LEVELS }, (_, level) => ({
    level,
    format: kind === 'ordered' ? LevelFormat.DECIMAL : LevelFormat.BULLET,
    text: kind === 'ordered' ? `%${level + 1}.` : BULLETS[level % BULLETS.length],
    alignment: AlignmentType.LEFT,
    start: level === 0 ? start : 1,
    style: { paragraph: { indent: { left: 720 + 360 * level, hanging: 360 } } },
  }));
}

// ---- Blocks of a chapter ----

interface OpenList {
  kind: ListKind;
  reference: string;
}

class ChapterWriter {
  readonly paragraphs: Paragraph[] = [];

  constructor(private readonly lists: ListDefinition[]) {}

  blocks(nodes: readonly HtmlNode[]): void {
    let inline: HtmlNode[] = [];
    const flush = () => {
      this.inline(inline);
      inline = [];
    };
    for (const node of nodes) {
      if (isBlockElement(node)) {
        flush();
        this.block(node as HtmlElement);
      } else inline.push(node);
    }
    flush();
  }

  /** Text outside blocks becomes a paragraph; a bare line break between blocks an empty one. */
  private inline(nodes: readonly HtmlNode[]): void {
    if (hasText(nodes)) return this.bodyParagraph(nodes, BODY_LINE);
    for (const node of nodes) if (node.kind === 'element' && node.name === 'br') this.add({});
  }

  private add(options: IParagraphOptions): void {
    this.paragraphs.push(new Paragraph(options));
  }

  private bodyParagraph(nodes: readonly HtmlNode[], line: number): void {
    this.add({ children: new RunWriter().write(nodes).finish(), spacing: lineSpacing(line, undefined, 160) });
  }

  private block(element: HtmlElement): void {
    const level = headingLevel(element);
    if (level > 0) {
      const heading = [HeadingLevel.HEADING_3, HeadingLevel.HEADING_4, HeadingLevel.HEADING_5][level - 1] ?? HeadingLevel.HEADING_6;
      this.add({ heading, children: new RunWriter().write(element.children).finish(), spacing: { before: 240, after: 120 } });
      return;
    }
    switch (element.name) {
      case 'p':
      case 'div':
      case 'li':
        if (element.children.some(isBlockElement)) return this.blocks(element.children);
        return this.bodyParagraph(element.children, LINE_HEIGHTS[element.attributes['data-line-height'] ?? ''] ?? BODY_LINE);
      case 'blockquote':
        return this.add({
          children: new RunWriter().write(element.children, { color: '57534E' }).finish(),
          indent: { left: 480, right: 240 },
          border: { left: { style: BorderStyle.SINGLE, color: 'FACC15', size: 12, space: 12 } },
          spacing: lineSpacing(BODY_LINE, 120, 160),
        });
      case 'pre':
        return this.add({
          children: new RunWriter(true).write(element.children).finish(),
          shading: { type: ShadingType.CLEAR, fill: 'F5F5F4', color: 'auto' },
          spacing: lineSpacing(300, 100, 160),
        });
      case 'hr':
        return this.add({
          border: { bottom: { style: BorderStyle.SINGLE, color: 'D6D3D1', size: 6, space: 1 } },
          spacing: { before: 160, after: 200 },
        });
      case 'ul':
      case 'ol':
        return this.list(element, 0, null);
      default:
        return this.blocks(element.children);
    }
  }

  private newList(kind: ListKind, start: number): OpenList {
    const reference = `tamsel-${kind}-${this.lists.length + 1}`;
    this.lists.push({ reference, levels: listLevels(kind, start) });
    return { kind, reference };
  }

  /** A nested list of the same kind continues its parent's numbering definition. */
  private list(element: HtmlElement, depth: number, parent: OpenList | null): void {
    const kind: ListKind = element.name === 'ol' ? 'ordered' : 'bullet';
    const start = Number.parseInt(element.attributes.start ?? '', 10);
    const list = parent?.kind === kind ? parent : this.newList(kind, Number.isFinite(start) && start >= 1 ? start : 1);
    const level = Math.min(depth, LIST_LEVELS - 1);
    for (const item of element.children) {
      if (item.kind !== 'element' || item.name !== 'li') continue;
      const nested = item.children.filter((child) => child.kind === 'element' && (child.name === 'ul' || child.name === 'ol'));
      const own = item.children.filter((child) => !nested.includes(child));
      this.add({
        children: new RunWriter().write(own).finish(),
        numbering: { reference: list.reference, level },
        spacing: lineSpacing(BODY_LINE, undefined, 80),
      });
      for (const child of nested) this.list(child as HtmlElement, depth + 1, list);
    }
  }
}

// ---- The document ----

interface DocumentTexts {
  untitledNovel: string;
  untitledChapter: string;
  unfiled: string;
  subject: string;
  creator: string;
  exportedBy: string;
}

function documentTexts(language: InterfaceLanguage): DocumentTexts {
  return {
    untitledNovel: pickText('未命名小说', 'Untitled novel', language),
    untitledChapter: pickText('未命名章节', 'Untitled chapter', language),
    unfiled: pickText('未分卷', 'Unfiled', language),
    subject: pickText('小说全文', 'Novel manuscript', language),
    creator: pickText('塔姆塞写作', 'Tamsel Writer', language),
    exportedBy: pickText('由塔姆塞写作导出', 'Exported by Tamsel Writer', language),
  };
}

function headingStyle(size: number, color: string, before?: number, after?: number, italics?: boolean) {
  return {
    run: { size, color, bold: true, italics },
    paragraph: { keepNext: true, spacing: before === undefined ? undefined : { before, after } },
  };
}

function titlePage(novel: Novel, summary: string, texts: DocumentTexts): Paragraph[] {
  return [
    new Paragraph({
      heading: HeadingLevel.TITLE,
      alignment: AlignmentType.CENTER,
      spacing: { before: 2400, after: 360 },
      children: [new TextRun(novel.name.trim() || texts.untitledNovel)],
    }),
    new Paragraph({ alignment: AlignmentType.CENTER, spacing: { after: 240 }, children: [new TextRun({ text: summary, color: '78716C' })] }),
    new Paragraph({ alignment: AlignmentType.CENTER, children: [new TextRun({ text: texts.exportedBy, color: 'A8A29E', size: 20 })] }),
  ];
}

/**
 * The body after the title page. The title page's own page break is the break before the first
 * heading, so a novel with nothing written has no empty second page.
 */
function manuscript(chapters: readonly Chapter[], volumes: readonly Volume[], texts: DocumentTexts, lists: ListDefinition[]): Paragraph[] {
  const paragraphs: Paragraph[] = [];
  let titlePageBreakPending = true;
  let chaptersWritten = 0;
  let volumesWritten = 0;
  const heading = (options: IParagraphOptions, breakOfItsOwn: boolean) => {
    paragraphs.push(new Paragraph({ ...options, pageBreakBefore: titlePageBreakPending || breakOfItsOwn }));
    titlePageBreakPending = false;
  };
  for (const section of exportSections(chapters, volumes)) {
    if (volumes.length > 0) {
      if (section.volume) {
        heading({ heading: HeadingLevel.HEADING_1, text: section.volume.title, spacing: { after: 260 } }, chaptersWritten + volumesWritten > 0);
        volumesWritten += 1;
      } else heading({ heading: HeadingLevel.HEADING_1, text: texts.unfiled }, false);
    }
    for (const chapter of section.chapters) {
      const title = chapter.title.trim() || texts.untitledChapter;
      heading({ heading: HeadingLevel.HEADING_2, text: title, spacing: { before: 120, after: 280 } }, chaptersWritten > 0);
      chaptersWritten += 1;
      const writer = new ChapterWriter(lists);
      writer.blocks(readChapterHtml(chapter.content ?? '').children);
      paragraphs.push(...(writer.paragraphs.length > 0 ? writer.paragraphs : [new Paragraph({})]));
    }
  }
  return paragraphs;
}

function novelDocument(
  novel: Novel,
  chapters: readonly Chapter[],
  volumes: readonly Volume[],
  language: InterfaceLanguage,
): Document {
  const texts = documentTexts(language);
  const summary = novelSummaryLine(chapters, language);
  const lists: ListDefinition[] = [];
  const body = manuscript(chapters, volumes, texts, lists);
  const latinFont = language === 'en' ? LATIN_FONT : CHINESE_FONT;
  return new Document({
    title: novel.name,
    subject: texts.subject,
    creator: texts.creator,
    lastModifiedBy: texts.creator,
    description: summary,
    styles: {
      default: {
        document: {
          run: {
            font: { ascii: latinFont, hAnsi: latinFont, eastAsia: CHINESE_FONT, cs: CHINESE_FONT },
            size: 24,
            color: '292524',
            language: { value: 'en-US', eastAsia: 'zh-CN' },
          },
          paragraph: { spacing: lineSpacing(BODY_LINE, undefined, 160) },
        },
        title: headingStyle(48, '292524'),
        heading1: headingStyle(36, '292524', 240, 180),
        heading2: headingStyle(30, '44403C', 180, 180),
        heading3: headingStyle(28, '44403C', 180, 120),
        heading4: headingStyle(26, '57534E', 160, 100),
        heading5: headingStyle(24, '57534E'),
        heading6: headingStyle(24, '57534E', undefined, undefined, true),
      },
    },
    numbering: { config: lists },
    sections: [
      {
        properties: {
          page: {
            size: { width: 11906, height: 16838 },
            margin: { top: 1440, right: 1440, bottom: 1440, left: 1440 },
          },
        },
        children: [...titlePage(novel, summary, texts), ...body],
      },
    ],
  });
}

export async function novelDocxBytes(
  novel: Novel,
  chapters: readonly Chapter[],
  volumes: readonly Volume[],
  language: InterfaceLanguage,
): Promise<Uint8Array> {
  return new Uint8Array(await Packer.toArrayBuffer(novelDocument(novel, chapters, volumes, language)));
}

/** How long the Word file took to build, for `make bench`. */
const WORD_BUILD_MEASURE = 'tamsel-export-word-build';

export async function downloadNovelDocx(
  novel: Novel,
  chapters: readonly Chapter[],
  volumes: readonly Volume[],
  language: InterfaceLanguage,
): Promise<SaveResult> {
  const started = performance.now();
  const bytes = await novelDocxBytes(novel, chapters, volumes, language);
  performance.measure?.(WORD_BUILD_MEASURE, { start: started, end: performance.now() });
  return saveExportFile(novelExportFileName('word', novel.name), bytes, contentTypes.word);
}
