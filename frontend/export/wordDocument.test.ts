// The Word export read by programs that are not ours: its package with unzip, its structure with
// pandoc, its pages with LibreOffice (one conversion for all cases: it takes many seconds).
import { execFile, execFileSync } from 'node:child_process';
import { promisify } from 'node:util';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { InterfaceLanguage } from '../i18n/language';
import type { Chapter, Novel, Volume } from '../model/records';
import { testChapter } from '../testing/testRecords';
import { fixtureChapters, fixtureNovel, fixtureVolumes } from './testing/fixtureNovel';
import { novelDocxBytes } from './wordDocument';

const chapter = (id: string, volumeId: string | null, position: number, content: string) =>
  testChapter(id, id, volumeId, position, content, fixtureNovel.id);

interface Case {
  novel: Novel;
  chapters: Chapter[];
  volumes: Volume[];
  language: InterfaceLanguage;
}

const cases: Record<string, Case> = {
  fixture: { novel: fixtureNovel, chapters: fixtureChapters, volumes: fixtureVolumes, language: 'zh-CN' },
  // Nothing written: the title page alone, no empty page after it.
  empty: { novel: { ...fixtureNovel, name: '' }, chapters: [], volumes: fixtureVolumes, language: 'zh-CN' },
  // A first volume with nothing before it shares its page with its first chapter.
  firstVolume: {
    novel: { ...fixtureNovel, name: 'Snow' },
    chapters: [chapter('One', 'volume-first', 0, '<p>first</p>'), chapter('Two', 'volume-first', 1, '<p>second</p>')],
    volumes: fixtureVolumes,
    language: 'en',
  },
};

/** The outside programs start slowly on a busy machine. */
const READER_TIMEOUT_MS = 60_000;

let folder = '';
const file = (name: string, extension = 'docx') => path.join(folder, `${name}.${extension}`);
const run = (command: string, ...args: string[]) => execFileSync(command, args, { encoding: 'utf8', maxBuffer: 64 << 20 });
const part = (name: string, entry: string) => run('unzip', '-p', file(name), entry);

beforeAll(async () => {
  folder = mkdtempSync(path.join(os.tmpdir(), 'tamsel-docx-'));
  for (const [name, { novel, chapters, volumes, language }] of Object.entries(cases)) {
    writeFileSync(file(name), await novelDocxBytes(novel, chapters, volumes, language));
  }
  // Not synchronous: the test worker must keep answering the runner while LibreOffice works.
  await promisify(execFile)('soffice', [
    `-env:UserInstallation=file://${path.join(folder, 'profile')}`, '--headless', '--convert-to', 'pdf',
    '--outdir', folder, ...Object.keys(cases).map((name) => file(name)),
  ], { timeout: 240_000 });
}, 300_000);

afterAll(() => {
  if (folder) rmSync(folder, { recursive: true, force: true });
});

/** Every element named `tag` in `xml`, with its attributes and what it holds. */
function elements(xml: string, tag: string): string[] {
  return [...xml.matchAll(new RegExp(`<${tag}\\b[^>]*?(?:/>|>[^]*?</${tag}>)`, 'g'))].map((match) => match[0]);
}

function style(styles: string, id: string): string {
  return elements(styles, 'w:style').find((element) => element.includes(`w:styleId="${id}"`)) ?? '';
}

describe('the package', { timeout: READER_TIMEOUT_MS }, () => {
  it('has one A4 portrait section with 1440-twip margins', () => {
    const document = part('fixture', 'word/document.xml');
    expect(elements(document, 'w:sectPr')).toHaveLength(1);
    expect(document).toMatch(/<w:pgSz w:w="11906" w:h="16838" w:orient="portrait"\/>/);
    expect(document).toMatch(/<w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440"/);
  });

  it('has the default text and the heading styles', () => {
    const styles = part('fixture', 'word/styles.xml');
    const defaults = elements(styles, 'w:docDefaults')[0]!;
    expect(defaults).toContain('<w:rFonts w:ascii="Microsoft YaHei" w:cs="Microsoft YaHei" w:eastAsia="Microsoft YaHei" w:hAnsi="Microsoft YaHei"/>');
    expect(defaults).toContain('<w:sz w:val="24"/>');
    expect(defaults).toContain('<w:color w:val="292524"/>');
    expect(defaults).toContain('<w:lang w:val="en-US" w:eastAsia="zh-CN"/>');
    expect(defaults).toContain('<w:spacing w:after="160" w:line="492" w:lineRule="auto"/>');
    const table: [string, number, string, string | null][] = [
      ['Title', 48, '292524', null],
      ['Heading1', 36, '292524', 'w:after="180" w:before="240"'],
      ['Heading2', 30, '44403C', 'w:after="180" w:before="180"'],
      ['Heading3', 28, '44403C', 'w:after="120" w:before="180"'],
      ['Heading4', 26, '57534E', 'w:after="100" w:before="160"'],
      ['Heading5', 24, '57534E', null],
      ['Heading6', 24, '57534E', null],
    ];
    for (const [id, size, color, spacing] of table) {
      const definition = style(styles, id);
      expect(definition, id).toContain(`<w:sz w:val="${size}"/>`);
      expect(definition, id).toContain(`<w:color w:val="${color}"/>`);
      expect(definition, id).toContain('<w:b/>');
      expect(definition, id).toContain('<w:keepNext/>');
      if (spacing) expect(definition, id).toContain(`<w:spacing ${spacing}/>`);
    }
    expect(style(styles, 'Heading6')).toContain('<w:i/>');
    expect(style(styles, 'Heading5')).not.toContain('<w:i/>');
    expect(part('firstVolume', 'word/styles.xml')).toContain('<w:rFonts w:ascii="Calibri" w:cs="Microsoft YaHei" w:eastAsia="Microsoft YaHei" w:hAnsi="Calibri"/>');
  });

  it('numbers each list by its own six-level definition', () => {
    const numbering = part('fixture', 'word/numbering.xml');
    const definitions = elements(numbering, 'w:abstractNum').filter((definition) => definition.includes('•') || definition.includes('%1.'));
    expect(definitions).toHaveLength(2);
    const [bullets, ordered] = definitions as [string, string];
    const levels = (definition: string) => elements(definition, 'w:lvl');
    expect(levels(bullets).map((level) => /w:lvlText w:val="([^"]*)"/.exec(level)![1])).toEqual(['•', '◦', '▪', '•', '◦', '▪']);
    expect(levels(ordered).map((level) => /w:lvlText w:val="([^"]*)"/.exec(level)![1])).toEqual(['%1.', '%2.', '%3.', '%4.', '%5.', '%6.']);
    expect(levels(ordered).map((level) => /w:start w:val="(\d+)"/.exec(level)![1])).toEqual(['3', '1', '1', '1', '1', '1']);
    for (const definition of definitions) {
      levels(definition).forEach((level, index) => {
        expect(level).toContain(`<w:ind w:left="${720 + 360 * index}" w:hanging="360"/>`);
        expect(level).toContain('<w:lvlJc w:val="left"/>');
      });
    }
    // The nested bullet list continues its parent's definition one level down.
    const items = elements(part('fixture', 'word/document.xml'), 'w:p').filter((p) => p.includes('<w:numPr>'));
    const numbers = items.map((p) => `${/w:ilvl w:val="(\d)"/.exec(p)![1]}/${/w:numId w:val="(\d+)"/.exec(p)![1]}`);
    expect(new Set(numbers.slice(0, 3).map((n) => n.split('/')[1])).size).toBe(1);
    expect(numbers.map((n) => n.split('/')[0])).toEqual(['0', '0', '1', '0', '0']);
  });

  it('formats runs and blocks from the chapter HTML', () => {
    const paragraphs = elements(part('fixture', 'word/document.xml'), 'w:p');
    const holding = (text: string) => paragraphs.find((p) => p.includes(`>${text}<`)) ?? '';
    const run = (text: string) => elements(holding(text), 'w:r').find((r) => r.includes(`>${text}<`)) ?? '';
    expect(run('红字')).toContain('<w:sz w:val="32"/>');
    expect(run('红字')).toContain('<w:color w:val="B42318"/>');
    expect(run('大字')).not.toContain('<w:sz ');
    expect(run('a`b')).toContain('w:ascii="Consolas"');
    expect(run('甲 乙')).toBeTruthy();
    expect(holding('紧凑的一行')).toContain('<w:spacing w:after="160" w:line="360" w:lineRule="auto"/>');
    const quote = holding('引文一');
    expect(quote).toContain('<w:left w:val="single" w:color="FACC15" w:sz="12" w:space="12"/>');
    expect(quote).toContain('<w:ind w:left="480" w:right="240"/>');
    expect(quote).toContain('<w:color w:val="57534E"/>');
    expect(quote).toMatch(/引文一<\/w:t><\/w:r><w:r><w:br\/><\/w:r><w:r>.*引文二/);
    expect(paragraphs.some((p) => p.includes('<w:bottom w:val="single" w:color="D6D3D1" w:sz="6" w:space="1"/>'))).toBe(true);
    expect(holding('小标题')).toContain('<w:pStyle w:val="Heading3"/>');
  });

  it('carries the document properties', () => {
    const core = part('firstVolume', 'docProps/core.xml');
    expect(core).toContain('<dc:title>Snow</dc:title>');
    expect(core).toContain('<dc:subject>Novel manuscript</dc:subject>');
    expect(core).toContain('<dc:creator>Tamsel Writer</dc:creator>');
    expect(core).toContain('<cp:lastModifiedBy>Tamsel Writer</cp:lastModifiedBy>');
    expect(core).toContain('<dc:description>2 chapters · 2 words</dc:description>');
  });
});

// ---- pandoc ----

type PandocNode = { t: string; c?: unknown };

function inlineText(inlines: PandocNode[]): string {
  return inlines
    .map((inline) => {
      switch (inline.t) {
        case 'Str':
          return inline.c as string;
        case 'Space':
        case 'SoftBreak':
          return ' ';
        case 'LineBreak':
          return '\n';
        case 'Strong':
          return `**${inlineText(inline.c as PandocNode[])}**`;
        case 'Emph':
          return `*${inlineText(inline.c as PandocNode[])}*`;
        case 'Strikeout':
          return `~~${inlineText(inline.c as PandocNode[])}~~`;
        case 'Span':
          return inlineText((inline.c as [unknown, PandocNode[]])[1]);
        default:
          return `[${inline.t}]`;
      }
    })
    .join('');
}

function blockOutline(blocks: PandocNode[], prefix = ''): string[] {
  return blocks.flatMap((block) => {
    switch (block.t) {
      case 'Header': {
        const [level, , inlines] = block.c as [number, unknown, PandocNode[]];
        return [`${prefix}h${level} ${inlineText(inlines)}`];
      }
      case 'Para':
      case 'Plain':
        return [`${prefix}${inlineText(block.c as PandocNode[])}`];
      case 'BlockQuote':
        return blockOutline(block.c as PandocNode[], `${prefix}> `);
      case 'BulletList':
        return (block.c as PandocNode[][]).flatMap((item) => blockOutline(item, `${prefix}- `));
      case 'OrderedList': {
        const [[start], items] = block.c as [[number], PandocNode[][]];
        return items.flatMap((item, index) => blockOutline(item, `${prefix}${start + index}. `));
      }
      default:
        return [`${prefix}[${block.t}]`];
    }
  });
}

describe('read by pandoc', { timeout: READER_TIMEOUT_MS }, () => {
  // pandoc leaves out empty paragraphs: the rule and the empty chapter's one paragraph.
  it('has the title, headings, lists and text in the novel order', () => {
    const document = JSON.parse(run('pandoc', '-f', 'docx', '-t', 'json', file('fixture'))) as {
      meta: { title: { c: PandocNode[] } };
      blocks: PandocNode[];
    };
    expect(inlineText(document.meta.title.c)).toBe('长河记');
    expect(blockOutline(document.blocks)).toEqual([
      '共 5 章 · 73 字', '由塔姆塞写作导出',
      'h1 未分卷', 'h2 序章', '楔子。',
      'h1 第一卷 初雪', 'h2 第一章 雪_夜', '甲 乙', '**粗体**、*斜体*、~~删除~~和a`b。',
      '- 列表一', '- 列表二', '- - 嵌套', '3. 第三', '4. 第四',
      'h2 第二章', '> 引文一\n引文二', 'h3 小标题', '换行\n之后',
      '链接 [方括号] ~波浪~ \\反斜杠 <尖括号>',
      'h1 第二卷 *风* 起', 'h2 第三章', 'h2 第四章', '红字和大字', '紧凑的一行',
    ]);
  });
});

// ---- LibreOffice ----

const pageCount = (name: string) => Number(/Pages:\s+(\d+)/.exec(run('pdfinfo', file(name, 'pdf')))![1]);
const pageText = (name: string, page: number) =>
  run('pdftotext', '-f', String(page), '-l', String(page), file(name, 'pdf'), '-').replace(/\s+/g, '');

describe('laid out by LibreOffice', { timeout: READER_TIMEOUT_MS }, () => {
  it('puts the title page, each chapter and each later volume heading on pages of their own', () => {
    expect(pageCount('fixture')).toBe(8);
    expect([1, 2, 3, 4, 5, 6, 7, 8].map((page) => pageText('fixture', page))).toEqual([
      '长河记共5章·73字由塔姆塞写作导出',
      '未分卷序章楔子。',
      '第一卷初雪',
      expect.stringMatching(/^第一章雪_夜甲乙粗体、斜体、删除和a`b。•列表一•列表二◦嵌套3\.第三4\.第四$/),
      '第二章引文一引文二小标题换行之后链接[方括号]~波浪~\\反斜杠<尖括号>',
      '第二卷*风*起',
      '第三章',
      '第四章红字和大字紧凑的一行',
    ]);
  });

  it('leaves no empty page after the title page when nothing is written, and starts a first volume with its chapter', () => {
    expect(pageCount('empty')).toBe(1);
    expect(pageText('empty', 1)).toBe('未命名小说共0章·0字由塔姆塞写作导出');
    expect(pageCount('firstVolume')).toBe(3);
    expect([1, 2, 3].map((page) => pageText('firstVolume', page))).toEqual([
      'Snow2chapters·2wordsExportedbyTamselWriter',
      '第一卷初雪Onefirst',
      'Twosecond',
    ]);
  });
});
