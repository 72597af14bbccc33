// The plain-text and Markdown exports against golden files, and the rules behind them.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { Parser, type Node as MarkdownNode } from 'commonmark';
import { afterEach, describe, expect, it } from 'vitest';
import type { Volume } from '../model/records';
import { installSaveHost, removeSaveHost } from '../testing/fakeSaveHost';
import { testChapter, testNovel } from '../testing/testRecords';
import { novelExportFileName, safeNovelName } from './fileNames';
import { exportNovelMarkdown, novelMarkdown } from './markdownExport';
import { chapterParagraphText } from '../model/chapterHtml/chapterParagraphs';
import { exportNovelText, novelPlainText } from './plainTextExport';
import { fixtureChapters, fixtureNovel, fixtureVolumes } from './testing/fixtureNovel';

const golden = (name: string) => readFileSync(path.join(__dirname, 'testing', 'golden', name));

const TIME = '2026-01-01T00:00:00.000Z';
const novelNamed = (name: string) => testNovel('novel-x', name);
const chapter = (title: string, content: string, volumeId: string | null = null) =>
  testChapter(`chapter-${title}`, title, volumeId, 0, content, 'novel-x');
const volume = (id: string, title: string, position: number): Volume => ({ id, novelId: 'novel-x', title, position, createdAt: TIME, updatedAt: TIME });

describe('the fixture novel', () => {
  it('exports as plain text byte for byte as the golden file', () => {
    const text = novelPlainText(fixtureNovel, fixtureChapters, fixtureVolumes, 'zh-CN');
    expect(Buffer.from(text, 'utf8').equals(golden('fixture-novel.txt'))).toBe(true);
  });

  it('exports as Markdown byte for byte as the golden file', () => {
    const markdown = novelMarkdown(fixtureNovel, fixtureChapters, fixtureVolumes, 'zh-CN');
    expect(Buffer.from(markdown, 'utf8').equals(golden('fixture-novel.md'))).toBe(true);
  });

  it('reads back from Markdown with the structure and text of the novel', () => {
    const document = new Parser().parse(golden('fixture-novel.md').toString('utf8'));
    const outline: string[] = [];
    const walker = document.walker();
    const textOf = (node: MarkdownNode) => {
      let text = '';
      for (let child = node.firstChild; child; child = child.next) {
        text += child.type === 'text' || child.type === 'code' ? child.literal : child.type === 'softbreak' ? '\n' : textOf(child);
      }
      return text;
    };
    for (let step = walker.next(); step; step = walker.next()) {
      const { node, entering } = step;
      if (!entering) continue;
      if (node.type === 'heading') outline.push(`h${node.level} ${textOf(node)}`);
      else if (node.type === 'paragraph' && node.parent?.type === 'document') outline.push(`p ${textOf(node)}`);
      else if (node.type === 'paragraph' && node.parent?.type === 'block_quote') outline.push(`> ${textOf(node)}`);
      else if (node.type === 'list') outline.push(`${node.listType} list from ${node.listStart ?? '-'}`);
      else if (node.type === 'item') outline.push(`- ${textOf(node.firstChild!)}`);
      else if (node.type === 'thematic_break') outline.push('---');
      else if (['strong', 'emph', 'code', 'link'].includes(node.type)) {
        outline.push(`${node.type} ${node.type === 'code' ? node.literal : textOf(node)}${node.destination ? ` → ${node.destination}` : ''}`);
      }
    }
    expect(outline).toEqual([
      'h1 长河记',
      'h2 未分卷', 'h3 序章', 'p 楔子。',
      'h2 第一卷 初雪', 'h3 第一章 雪_夜', 'p 甲 乙',
      'p 粗体、斜体、~~删除~~和a`b。', 'strong 粗体', 'emph 斜体', 'code a`b',
      'bullet list from -', '- 列表一', '- 列表二', 'bullet list from -', '- 嵌套',
      'ordered list from 3', '- 第三', '- 第四',
      'h3 第二章', '> 引文一', '> 引文二', 'h4 小标题', 'p 换行\n之后', '---',
      'p 链接 [方括号] ~波浪~ \\反斜杠 <尖括号>', 'link 链接 → https://example.com/a)b',
      'h2 第二卷 *风* 起', 'h3 第三章', 'h3 第四章', 'p 红字和大字', 'p 紧凑的一行',
    ]);
  });
});

describe('plain text', () => {
  it('gives the novel 雪 exactly: byte-order mark, head block, then its one chapter', () => {
    const snow = novelPlainText(novelNamed('雪'), [chapter('第一章', '<p>甲</p><p>乙</p>')], [], 'zh-CN');
    expect(snow).toBe('\uFEFF雪\n\n共 1 章 · 2 字\n\n\n第一章\n\n甲\n\n乙');
    expect(novelMarkdown(novelNamed('雪'), [chapter('第一章', '<p>甲</p><p>乙</p>')], [], 'zh-CN')).toBe('# 雪\n\n## 第一章\n\n甲\n\n乙\n');
  });

  it.each([
    ['list items keep their lines', '<ul><li><p>甲</p></li><li><p>乙</p></li></ul>', '甲\n乙'],
    ['the paragraphs of a quote keep their lines', '<blockquote><p>甲</p><p>乙</p></blockquote>', '甲\n乙'],
    ['a nested list keeps its lines', '<ol><li><p>一</p><ol><li><p>二</p></li></ol></li></ol>', '一\n二'],
    ['a line break is a new line', '<p>甲<br>乙</p>', '甲\n乙'],
    ['blocks are a blank line apart, empty ones left out', '<p> 甲 </p><p>&nbsp;</p><hr><p>乙</p>', '甲\n\n乙'],
    ['text outside blocks is kept', '序<p>甲</p>跋', '序\n\n甲\n\n跋'],
    ['no blocks: the whole text trimmed', '  甲&amp;乙  ', '甲&乙'],
  ])('%s', (_, html, text) => {
    expect(chapterParagraphText(html)).toBe(text);
  });

  it('counts words by the interface language with its digit grouping', () => {
    const long = chapter('一', `<p>${'字'.repeat(1234)}</p>`);
    expect(novelPlainText(novelNamed('雪'), [long], [], 'zh-CN')).toContain('共 1 章 · 1,234 字');
    expect(novelPlainText(novelNamed('Snow'), [chapter('One', '<p>two words</p>')], [], 'en')).toContain('Snow\n\n1 chapters · 2 words');
  });

  it('keeps a title as it is and leaves out volumes without chapters', () => {
    const text = novelPlainText(
      novelNamed('雪'),
      [chapter('a*b_c', '', 'v1')],
      [volume('v1', '卷一', 0), volume('v2', '空卷', 1)],
      'zh-CN',
    );
    expect(text).toBe('\uFEFF雪\n\n共 1 章 · 0 字\n\n\n【卷一】\n\n\na*b_c');
  });
});

describe('Markdown', () => {
  it('moves a chapter heading down by the levels above it', () => {
    const withVolumes = novelMarkdown(novelNamed('雪'), [chapter('一', '<h1>甲</h1><h3>乙</h3>', 'v1')], [volume('v1', '卷', 0)], 'zh-CN');
    expect(withVolumes).toBe('# 雪\n\n## 卷\n\n### 一\n\n#### 甲\n\n###### 乙\n');
    expect(novelMarkdown(novelNamed('雪'), [chapter('一', '<h1>甲</h1><h6>乙</h6>')], [], 'zh-CN')).toBe('# 雪\n\n## 一\n\n### 甲\n\n###### 乙\n');
  });

  it('files a chapter whose volume is gone under the unfiled heading, in the English interface too', () => {
    const markdown = novelMarkdown(novelNamed('Snow'), [chapter('Lost', '<p>x</p>', 'gone')], [volume('v1', 'One', 0)], 'en');
    expect(markdown).toBe('# Snow\n\n## Unfiled\n\n### Lost\n\nx\n');
  });

  it.each([
    ['a list counts from its start, at least 1', '<ol start="0"><li>a</li><li>b</li></ol>', '1. a\n2. b'],
    ['an item keeps its inner lines, indented, without blank lines', '<ul><li><p>a</p><p>b</p></li></ul>', '- a\n  b'],
    ['empty marks give nothing', '<p>a<strong></strong><em></em>b</p>', 'ab'],
    ['a link without an address is its text', '<p><a>x</a></p>', 'x'],
    ['white space before a line end goes, and so do extra blank lines', '<p>a  <br>b</p><p></p><p></p><p>c</p>', 'a\nb\n\nc'],
  ])('%s', (_, html, markdown) => {
    expect(novelMarkdown(novelNamed('雪'), [chapter('一', html)], [], 'zh-CN')).toBe(`# 雪\n\n## 一\n\n${markdown}\n`);
  });
});

describe('file names', () => {
  it.each([
    ['a/b:c?', 'a-b-c-'],
    ['   ', '未命名小说'],
    ['  长  河\t记 ', '长 河-记'],
    ['x<y>|"*\\', 'x-y-----'],
  ])('%s is saved as %s', (name, safe) => {
    expect(safeNovelName(name)).toBe(safe);
  });

  it('dates each file by the local date and keeps the whole name within 255 bytes', () => {
    const now = new Date(2026, 4, 7, 23, 59);
    expect(novelExportFileName('text', '雪', now)).toBe('雪-全文-2026-05-07.txt');
    expect(novelExportFileName('backup', '雪', now)).toBe('雪-塔姆塞备份-2026-05-07.json');
    const long = novelExportFileName('word', '长'.repeat(200), now);
    expect(Buffer.byteLength(long)).toBeLessThanOrEqual(255);
    expect(long.endsWith('-全文-2026-05-07.docx')).toBe(true);
  });
});

describe('saving', () => {
  afterEach(() => {
    removeSaveHost();
  });

  it('writes plain text with a byte-order mark and Markdown without one, under their own names and types', async () => {
    const { written } = installSaveHost((name) => `/home/w/${name}`);

    const snow = [chapter('第一章', '<p>甲</p>')];
    expect(await exportNovelText(novelNamed('雪'), snow, [], 'zh-CN')).toEqual({ status: 'saved', method: 'native' });
    expect(await exportNovelMarkdown(novelNamed('雪'), snow, [], 'zh-CN')).toEqual({ status: 'saved', method: 'native' });
    expect(written[0]!.proposedName).toMatch(/^雪-全文-\d{4}-\d{2}-\d{2}\.txt$/);
    expect([...written[0]!.bytes.subarray(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
    expect(written[1]!.proposedName).toMatch(/^雪-全文-\d{4}-\d{2}-\d{2}\.md$/);
    expect(written[1]!.bytes.toString('utf8')).toBe('# 雪\n\n## 第一章\n\n甲\n');
  });
});
