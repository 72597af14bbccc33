import { describe, expect, it } from 'vitest';
import { htmlBlocks } from '../word/docxBlocks';
import type { ImportLanguage, ManuscriptBlock } from '../manuscript';
import { contentLength, contentText } from '../previewText';
import { recognizeManuscript } from './recognize';
import { textFileBlocks } from '../text/textBlocks';

function fromText(text: string, { fileName = '书稿.txt', language = 'zh' as ImportLanguage } = {}) {
  return recognizeManuscript({ blocks: textFileBlocks(text), fileName, format: 'txt', readingNotices: [], wordNotices: [] }, language);
}

function fromWord(html: string, fileName = '书稿.docx') {
  return recognizeManuscript({ blocks: htmlBlocks(html), fileName, format: 'docx', readingNotices: [], wordNotices: [] }, 'zh');
}

const titles = (preview: ReturnType<typeof fromText>) => preview.chapters.map((chapter) => chapter.title);

describe('text lines as blocks', () => {
  it('cuts at CR LF, CR and LF, trims every kind of white space and escapes', () => {
    const blocks = textFileBlocks('　　甲 <b>&"\'\u00A0\r\n\r乙  丙\n');
    expect(blocks.map((block: ManuscriptBlock) => block.html)).toEqual([
      '<p>甲 &lt;b&gt;&amp;&quot;&#39;</p>',
      '',
      '<p>乙  丙</p>',
      '',
    ]);
    expect(blocks[0]?.text).toBe('　　甲 <b>&"\'\u00A0');
  });
});

describe('the title of the work', () => {
  it.each([
    ['a short line, a blank line, then text', '雨夜来信\n\n她推开门。\n门外没有人。', '雨夜来信'],
    ['a line followed within 6 blocks by a heading', '雨夜来信\n作者：某\n\n\n\n第一章 开端\n正文', '雨夜来信'],
    ['a heading 7 blocks later does not count', `${'长'.repeat(31)}\n\n\n\n\n\n\n第一章 开端\n正文`, '书稿'],
    ['a line over 30 characters with no heading near is not the title', `${'长'.repeat(31)}\n\n正文。`, '书稿'],
    ['a line of 30 characters before a blank line is', `${'长'.repeat(30)}\n\n正文。`, '长'.repeat(30)],
    ['a line over 60 characters is never the title', `${'长'.repeat(61)}\n第一章\n正文`, '书稿'],
    ['a first line that is itself a heading', '第一章 开端\n\n正文', '书稿'],
    ['a line with text right after it and no heading', '雨夜来信\n她推开门。', '书稿'],
    ['a table of contents as the first line', '目录\n第一章 雨夜\n第二章 回家\n\n第一章 雨夜\n雨。', '书稿'],
  ])('%s', (_, text, name) => {
    expect(fromText(text).name).toBe(name);
  });

  it('takes the file name less .txt or .docx in any case, else 未命名小说', () => {
    expect(fromText('正文。', { fileName: ' 长夜.TXT' }).name).toBe('长夜');
    expect(fromText('正文。', { fileName: '长夜.md.docx' }).name).toBe('长夜.md');
    expect(fromText('正文。', { fileName: '.txt', language: 'en' }).name).toBe('未命名小说');
  });

  it('a Word level-1 heading that stands alone first is the title; more level-1 headings holding text are chapters', () => {
    const alone = fromWord('<h1>长夜</h1><h1>开篇</h1><p>开篇。</p><h1>插曲</h1><p>后文。</p>');
    expect(alone.name).toBe('长夜');
    expect(titles(alone)).toEqual(['开篇', '插曲']);
    const chapters = fromWord('<h1>长夜</h1><p>开篇。</p><h1>插曲</h1><p>后文。</p>');
    expect(chapters.name).toBe('书稿');
    expect(chapters.chapters.map(({ title, content }) => [title, content])).toEqual([
      ['长夜', '<p>开篇。</p>'],
      ['插曲', '<p>后文。</p>'],
    ]);
    // One level-1 heading first, and no other: the title, as before.
    expect(fromWord('<h1>长夜</h1><p>开篇。</p><p>后文。</p>').name).toBe('长夜');
  });
});

describe('volumes and chapters', () => {
  it('puts chapters in the volume above them and keeps only volumes that hold one', () => {
    const preview = fromText(
      ['长夜', '', '楔子', '旧事。', '第一卷：风起', '第一章 雨夜', '雨。', '第二卷：空', '第三卷：归途', '第二章 回家', '家。'].join('\n'),
    );
    expect(preview.volumes).toEqual([
      { id: 'import-volume-1', title: '第一卷：风起', position: 0 },
      { id: 'import-volume-3', title: '第三卷：归途', position: 1 },
    ]);
    expect(preview.chapters.map(({ id, title, volumeId, content }) => [id, title, volumeId, content])).toEqual([
      ['import-chapter-1', '楔子', null, '<p>旧事。</p>'],
      ['import-chapter-2', '第一章 雨夜', 'import-volume-1', '<p>雨。</p>'],
      ['import-chapter-3', '第二章 回家', 'import-volume-3', '<p>家。</p>'],
    ]);
    expect(preview.warnings).toEqual([]);
  });

  // Each case: the file's lines, then the preview's volumes and its sections as [title, volume, text].
  // The list's lines are a section "目录" of their own; text before the book is its front matter.
  it.each<[string, string[], string[], [string, string | null, string][]]>([
    [
      'text between the list and the first real heading is front matter',
      ['长夜', '', '目录', '第一章 雨夜', '第二章 回家', '', '作者的话。', '第一章 雨夜', '雨。', '第二章 回家', '家。'],
      [],
      [['目录', null, '第一章 雨夜第二章 回家'], ['作品相关', null, '作者的话。'], ['第一章 雨夜', null, '雨。'], ['第二章 回家', null, '家。']],
    ],
    [
      'text after a list with volumes stands outside them',
      ['长夜', '', '目录', '第一卷：风起', '第一章 雨夜', '简介。', '第一卷：风起', '第一章 雨夜', '雨。'],
      ['第一卷：风起'],
      [['目录', null, '第一卷：风起第一章 雨夜'], ['作品相关', null, '简介。'], ['第一章 雨夜', '第一卷：风起', '雨。']],
    ],
    [
      'bare entries before a volume the list leaves out',
      ['书名', '目录', '第一章', '第二章', '', '第一卷：风起', '第一章 出发', '正文一', '第二章 归来', '正文二'],
      ['第一卷：风起'],
      [['目录', null, '第一章第二章'], ['第一章 出发', '第一卷：风起', '正文一'], ['第二章 归来', '第一卷：风起', '正文二']],
    ],
    [
      'bare entries, then text before the book',
      ['书名', '目录', '第一章', '第二章', '', '作者的话。', '第一卷：风起', '第一章 出发', '正文一', '第二章 归来', '正文二'],
      ['第一卷：风起'],
      [['目录', null, '第一章第二章'], ['作品相关', null, '作者的话。'], ['第一章 出发', '第一卷：风起', '正文一'], ['第二章 归来', '第一卷：风起', '正文二']],
    ],
    [
      'entries with dot leaders, ellipses and page numbers',
      ['书名', '目录', '第一章 出发 …… 1', '第二章 归来……12', '', '第一卷：风起', '第一章 出发', '正文一', '第二章 归来', '正文二'],
      ['第一卷：风起'],
      [['目录', null, '第一章 出发 …… 1第二章 归来……12'], ['第一章 出发', '第一卷：风起', '正文一'], ['第二章 归来', '第一卷：风起', '正文二']],
    ],
    [
      'entries with spaced dots or a tab before the page, then text before the book',
      ['书名', '目录', '第一章 出发 . . . . 1', '第二章 归来\t12', '', '作者的话。', '第一章 出发', '正文一', '第二章 归来', '正文二'],
      [],
      [['目录', null, '第一章 出发 . . . . 1第二章 归来\t12'], ['作品相关', null, '作者的话。'], ['第一章 出发', null, '正文一'], ['第二章 归来', null, '正文二']],
    ],
    [
      'entries that differ from the body in punctuation, spacing and numerals',
      ['书名', '目录', '第一章：出发', '第 2 章　归来', '', '第1章 出发', '正文一', '第二章归来', '正文二'],
      [],
      [['目录', null, '第一章：出发第 2 章　归来'], ['第1章 出发', null, '正文一'], ['第二章归来', null, '正文二']],
    ],
    [
      'a list of volumes and chapters with page numbers',
      [
        '书名', '目录', '第一卷：风起 …… 1', '第一章 出发 …… 1', '第二章 归来 …… 9', '第二卷 云涌 …… 20', '第三章 重逢 …… 20', '',
        '第一卷：风起', '第一章 出发', '正文一', '第二章 归来', '正文二', '第二卷：云涌', '第三章 重逢', '正文三',
      ],
      ['第一卷：风起', '第二卷：云涌'],
      [
        ['目录', null, '第一卷：风起 …… 1第一章 出发 …… 1第二章 归来 …… 9第二卷 云涌 …… 20第三章 重逢 …… 20'],
        ['第一章 出发', '第一卷：风起', '正文一'], ['第二章 归来', '第一卷：风起', '正文二'], ['第三章 重逢', '第二卷：云涌', '正文三'],
      ],
    ],
    [
      'no entry matches a heading of the body',
      ['书名', '目录', '第一章 甲', '第二章 乙', '', '第一卷：风起', '第一章 出发', '正文一', '第二章 归来', '正文二'],
      ['第一卷：风起'],
      [['目录', null, '第一章 甲第二章 乙'], ['第一章 出发', '第一卷：风起', '正文一'], ['第二章 归来', '第一卷：风起', '正文二']],
    ],
    [
      'page-numbered entries that are no headings, and none the body repeats',
      ['书名', '目录', '一、出发 …… 1', '二、归来 …… 5', '', '第一卷：风起', '楔子', '旧事。', '第一章 出发', '正文一'],
      ['第一卷：风起'],
      [['目录', null, '一、出发 …… 1二、归来 …… 5'], ['楔子', '第一卷：风起', '旧事。'], ['第一章 出发', '第一卷：风起', '正文一']],
    ],
    [
      'the book opens with a heading the list leaves out',
      ['书名', '目录', '第一章 …… 1', '第二章 …… 5', '', '楔子', '旧事。', '第一章 出发', '正文一', '第二章 归来', '正文二'],
      [],
      [['目录', null, '第一章 …… 1第二章 …… 5'], ['楔子', null, '旧事。'], ['第一章 出发', null, '正文一'], ['第二章 归来', null, '正文二']],
    ],
    [
      'chapters numbered anew in each volume',
      ['书名', '目录', '第一章', '第二章', '', '第一卷：风起', '第一章', '正文一。', '第二章', '正文二。', '第二卷：云涌', '第一章', '正文三。'],
      ['第一卷：风起', '第二卷：云涌'],
      [['目录', null, '第一章第二章'], ['第一章', '第一卷：风起', '正文一。'], ['第二章', '第一卷：风起', '正文二。'], ['第一章', '第二卷：云涌', '正文三。']],
    ],
    [
      'a volume the list names first is not the body’s when the body has none',
      ['书名', '目录', '第一卷：风起', '第一章 出发', '第二章 归来', '', '第一章 出发', '正文一', '第二章 归来', '正文二'],
      [],
      [['目录', null, '第一卷：风起第一章 出发第二章 归来'], ['第一章 出发', null, '正文一'], ['第二章 归来', null, '正文二']],
    ],
    [
      'nor when no entry matches',
      ['书名', '目录', '第一卷：风起', '第一章 甲', '第二章 乙', '', '第一章 出发', '正文一'],
      [],
      [['目录', null, '第一卷：风起第一章 甲第二章 乙'], ['第一章 出发', null, '正文一']],
    ],
    [
      'a page-numbered line under the book’s first heading is its text; a last heading without text keeps its title',
      ['书名', '目录', '第一章 甲', '第二章 乙', '', '第一章 出发', '倒计时……3', '正文一', '第二章 归来'],
      [],
      [['目录', null, '第一章 甲第二章 乙'], ['第一章 出发', null, '倒计时……3正文一'], ['第二章 归来', null, '第二章 归来']],
    ],
  ])('a table of contents is a section of its own: %s', (_, lines, volumes, chapters) => {
    const preview = fromText(lines.join('\n'));
    const volumeTitle = (id: string | null) => preview.volumes.find((volume) => volume.id === id)?.title ?? null;
    expect(preview.volumes.map((volume) => volume.title)).toEqual(volumes);
    expect(preview.chapters.map((chapter) => [chapter.title, volumeTitle(chapter.volumeId), contentText(chapter.content)])).toEqual(chapters);
    const kinds = { 目录: 'contents', 作品相关: 'frontMatter' } as Record<string, string>;
    expect(preview.chapters.map((chapter) => chapter.kind)).toEqual(chapters.map(([title]) => kinds[title] ?? 'chapter'));
    expect(preview.chapters.every((chapter) => chapter.included)).toBe(true);
  });

  it('a table of contents ends at the first heading it repeats, its volumes included', () => {
    const preview = fromText(
      ['长夜', '', '目录', '第一卷：风起', '第一章 雨夜', '第二章 回家', '第一卷：风起', '第一章 雨夜', '雨。', '第二章 回家', '家。'].join('\n'),
    );
    expect(titles(preview)).toEqual(['目录', '第一章 雨夜', '第二章 回家']);
    expect(preview.volumes).toEqual([{ id: 'import-volume-1', title: '第一卷：风起', position: 0 }]);
    expect(preview.chapters.slice(1).every((chapter) => chapter.volumeId === 'import-volume-1')).toBe(true);
  });

  it('目录 inside an open section is ordinary text', () => {
    expect(fromText('第一章 起\n目录\n正文').chapters[0]?.content).toBe('<p>目录</p><p>正文</p>');
  });

  it('without headings: one 正文 chapter and the notice', () => {
    const preview = fromText('她推开门。\n门外没有人。', { language: 'en' });
    expect(titles(preview)).toEqual(['Manuscript']);
    expect(preview.warnings).toEqual([
      'No chapter headings were detected. The manuscript was imported as one or more manuscript sections.',
    ]);
  });

  it('400,000 characters in ordinary lines become three parts with the split notice', () => {
    const text = Array.from({ length: 400 }, () => '字'.repeat(1000)).join('\n');
    const zh = fromText(text);
    expect(titles(zh)).toEqual(['正文（1）', '正文（2）', '正文（3）']);
    expect(zh.chapters.map((chapter) => chapter.characterCount)).toEqual([180_000, 180_000, 40_000]);
    expect(zh.warnings).toEqual(['没有识别到章节标题，已按正文导入；你可以在预览中修改章节名。', '超长正文已自动拆成多个部分，避免保存失败。']);
    expect(titles(fromText(text, { language: 'en' }))).toEqual(['Manuscript · Part 1', 'Manuscript · Part 2', 'Manuscript · Part 3']);
  });

  it.each([
    ['without a sentence end, at the bound', '字'.repeat(180_001), [1, 180_000, 2]],
    ['at the last sentence end before the bound', `${'字'.repeat(150_000)}。${'字'.repeat(40_000)}`, [150_002, 40_001]],
    ['after the quotation that closes the sentence', `${'字'.repeat(120_000)}？”${'字'.repeat(70_000)}`, [120_003, 70_001]],
  ])('a paragraph over the bound is cut %s', (_, paragraph, counts) => {
    const preview = fromText(`第一章 长\n短\n${paragraph}\n短`);
    expect(preview.chapters.map((chapter) => chapter.characterCount)).toEqual(counts);
    expect(preview.warnings).toContain('有 1 个没有换行的超长段落已在句末断开，每章都保持在可以流畅编辑的长度内。');
  });

  it('a 6.6-million-character line (a 20 MB file without line breaks) becomes chapters within the bound', () => {
    const sentence = '她推开门，门外没有人。';
    const preview = fromText(sentence.repeat(600_000));
    expect(preview.chapters.length).toBe(37);
    expect(Math.max(...preview.chapters.map((chapter) => chapter.characterCount))).toBeLessThanOrEqual(180_000);
    expect(preview.chapters.every((chapter) => contentText(chapter.content).endsWith('。'))).toBe(true);
  });

  it('a section of exactly 180,000 characters stays whole', () => {
    expect(fromText(`第一章 满\n${'字'.repeat(90_000)}\n${'字'.repeat(90_000)}`).chapters).toHaveLength(1);
  });

  it('accepts 1,200 chapters and refuses 1,201', () => {
    const book = (count: number) => Array.from({ length: count }, (_, index) => `第${index + 1}章\n正文${index}。`).join('\n');
    expect(fromText(book(1200)).chapters).toHaveLength(1200);
    expect(() => fromText(book(1201))).toThrow('识别到的章节超过 1200 个，请先拆分文件后分批导入。');
  });

  it('refuses a file without text, and one that yields no chapter', () => {
    expect(() => fromText('  \n\u3000\n\t')).toThrow('文件中没有可读取的文字。');
    expect(() => fromText('', { language: 'en' })).toThrow('This file has no readable text.');
    // A Word file whose only text is its title.
    expect(() => fromWord('<h1 class="tamsel-title">长夜</h1>')).toThrow('没有提取到可导入的正文。');
  });

  it('counts a break as one character and each of the six references as one', () => {
    expect(contentText('<p>a&amp;b<br>c&nbsp;&lt;&gt;&quot;&#39;</p><p><strong>d</strong></p>')).toBe('a&b\nc\u00A0<>"\'d');
  });

  it.each([
    '<p>a&amp;b<br>c&nbsp;&lt;&gt;&quot;&#39;</p>',
    '<BR><br/><br    /><bR >x',
    'a < b > c',
    'a < b',
    '<<p>>',
    '&amp &AMP; &unknown; & &#39',
    '<p>𠀀</p>',
  ])('counts %s as its text is long', (html) => {
    expect(contentLength(html)).toBe(contentText(html).length);
  });
});

describe('Word blocks', () => {
  it('keeps only the editor tags, without attributes, and the text of everything else', () => {
    const blocks = htmlBlocks(
      '<p class="x"><strong>粗</strong><a href="https://e.com">链</a><img src="data:image/png;base64,AA"><span>字</span><br/>行</p>' +
        '<ul><li>一</li><li><em>二</em></li></ul>' +
        '<table><tr><td><p>格</p></td></tr></table>' +
        '<h3 id="h">第三节 <u>下</u></h3>' +
        '<p><img src="x.png"></p>' +
        '<blockquote><p>引</p></blockquote>' +
        '<!-- note --><div>  散  </div>',
    );
    expect(blocks.map((block) => [block.html, block.headingLevel, block.text])).toEqual([
      ['<p><strong>粗</strong>链字<br>行</p>', null, '粗链字行'],
      ['<ul><li>一</li><li><em>二</em></li></ul>', null, '一二'],
      ['<p>格</p>', null, '格'],
      ['<p>第三节 <u>下</u></p>', 3, '第三节 下'],
      ['<p></p>', null, ''],
      ['<blockquote><p>引</p></blockquote>', null, '引'],
      ['<p>散</p>', null, '  散  '],
    ]);
  });

  it('never lets the file run or load anything while it is read', () => {
    const loaded: string[] = [];
    const original = window.fetch;
    window.fetch = ((input: RequestInfo | URL) => {
      loaded.push(String(input));
      return Promise.reject(new Error('no network'));
    }) as typeof fetch;
    try {
      const blocks = htmlBlocks('<p><img src="https://e.com/a.png" onerror="window.__ran = 1">文</p><script>window.__ran = 2</script>');
      // A script is one more element whose text is kept as text.
      expect(blocks.map((block) => block.html)).toEqual(['<p>文</p>', '<p>window.__ran = 2</p>']);
    } finally {
      window.fetch = original;
    }
    expect((window as { __ran?: number }).__ran).toBeUndefined();
    expect(loaded).toEqual([]);
  });

  it('headings 2 to 4 start chapters, a level-1 heading ending in 卷 a volume', () => {
    const preview = fromWord('<h1>长夜</h1><h1>上卷</h1><h2>初见</h2><p>甲</p><h3>再会</h3><p>乙</p><h4>别离</h4><p>丙</p><h5>小节</h5><p>丁</p>');
    expect(preview.volumes.map((entry) => entry.title)).toEqual(['上卷']);
    expect(titles(preview)).toEqual(['初见', '再会', '别离']);
    expect(preview.chapters[2]?.content).toBe('<p>丙</p><p>小节</p><p>丁</p>');
  });

  it('a table of contents of page-numbered links is a section before the headings', () => {
    const preview = fromWord(
      '<h1>长夜</h1><p>目录</p><p><a href="#a">初见\t1</a></p><p><a href="#b">再会\t5</a></p><h1>上卷</h1><h2>初见</h2><p>甲</p><h2>再会</h2><p>乙</p>',
    );
    expect(preview.volumes.map((volume) => volume.title)).toEqual(['上卷']);
    expect(preview.chapters.map(({ title, content }) => [title, content])).toEqual([
      ['目录', '<p>初见\t1</p><p>再会\t5</p>'],
      ['初见', '<p>甲</p>'],
      ['再会', '<p>乙</p>'],
    ]);
  });

  it('adds the omitted-content notice last', () => {
    const preview = recognizeManuscript(
      { blocks: htmlBlocks('<p>正文</p>'), fileName: 'a.docx', format: 'docx', readingNotices: [], wordNotices: ['Word 中的复杂排版、图片、批注或修订内容可能未被导入。'] },
      'zh',
    );
    expect(preview.warnings.at(-1)).toBe('Word 中的复杂排版、图片、批注或修订内容可能未被导入。');
  });
});
