// The Markdown export read back by an independent CommonMark reader (pandoc, with the strikethrough
// the export writes as ~~): every text the writer typed comes back as that text, in the block it
// was written in. scripts/setup.sh installs pandoc;
// without it this file fails rather than passing unseen.
import { execFileSync } from 'node:child_process';
import { beforeAll, describe, expect, it } from 'vitest';
import { testChapter, testNovel } from '../testing/testRecords';
import { novelMarkdown } from './markdownExport';

interface PandocNode {
  t: string;
  c?: unknown;
}

/** A block as read back: its kind and its text (line breaks as new lines); links add their addresses. */
interface ReadBlock {
  kind: string;
  text: string;
  links?: string[];
}

function pandocBlocks(markdown: string): PandocNode[] {
  let json: string;
  try {
    json = execFileSync('pandoc', ['-f', 'commonmark+strikeout', '-t', 'json'], { input: markdown, encoding: 'utf8' });
  } catch (error) {
    throw new Error(`pandoc could not read the export back (scripts/setup.sh installs pandoc): ${String(error)}`);
  }
  return (JSON.parse(json) as { blocks: PandocNode[] }).blocks;
}

function inlineText(nodes: PandocNode[], links: string[]): string {
  return nodes
    .map((node) => {
      switch (node.t) {
        case 'Str':
          return node.c as string;
        case 'Space':
          return ' ';
        case 'SoftBreak':
        case 'LineBreak':
          return '\n';
        case 'Code':
          return (node.c as [unknown, string])[1];
        case 'Emph':
        case 'Strong':
        case 'Strikeout':
          return inlineText(node.c as PandocNode[], links);
        case 'Link': {
          const [, content, [url]] = node.c as [unknown, PandocNode[], [string, string]];
          links.push(url);
          return inlineText(content, links);
        }
        default:
          // Raw HTML, an image, an autolink turned into something else: never what the writer typed.
          return `«${node.t}»`;
      }
    })
    .join('');
}

function readBack(markdown: string): ReadBlock[] {
  return pandocBlocks(markdown).map((block) => {
    const links: string[] = [];
    if (block.t === 'Para' || block.t === 'Plain') {
      const text = inlineText(block.c as PandocNode[], links);
      return links.length > 0 ? { kind: 'p', text, links } : { kind: 'p', text };
    }
    if (block.t === 'Header') {
      const [level, , content] = block.c as [number, unknown, PandocNode[]];
      return { kind: `h${level}`, text: inlineText(content, links) };
    }
    return { kind: block.t, text: JSON.stringify(block.c) };
  });
}

const paragraph = (text: string) => ({ kind: 'p', text });
const escapeHtml = (text: string) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

interface ReadBackCase {
  name: string;
  html: string;
  blocks: ReadBlock[];
}

const cases: ReadBackCase[] = [
  ...[
    // Line starts that open a list, a heading, a quote or a break.
    '1. 第一条', '1) 第一条', '100. 一百', '# 不是标题', '###### 六级', '+ 加号', '- 减号', '* 星号', '> 引号',
    '---', '***', '___', '- - -', '=== 等号',
    // References and markup the writer typed as text.
    '&copy; 版权', '&#169; 与 &#xA9;', 'R&D &amp; 研发', '<b>粗</b>', '<!-- 注释 -->', '<https://example.com>', '<br>',
    // Inline syntax.
    '*强调* **粗体** _下划_ a_b_c __x__', '`代码` ``两个``', '[链接](https://example.com) ![图](x.png)', '~~删除~~ ~波浪~',
    '\\反斜杠 \\* \\\\ 末尾\\', '行末两个空格  ', '全角　空格',
  ].map((text) => ({ name: `a paragraph ${JSON.stringify(text)}`, html: `<p>${escapeHtml(text)}</p>`, blocks: [paragraph(text.trimEnd())] })),
  ...['1. 乙', '# 乙', '- 乙', '+ 乙', '> 乙', '===', '---', '    缩进四格', '<div>'].map((line) => ({
    name: `a line ${JSON.stringify(line)} after a line break in a paragraph`,
    html: `<p>甲<br>${escapeHtml(line)}</p>`,
    blocks: [paragraph(`甲\n${line.trimStart()}`)],
  })),
  ...['https://example.com/x_(y)', 'https://example.com/a)b', 'https://example.com/(a', 'https://example.com/?q=1&copy=2', 'https://example.com/a b', 'https://example.com/<x>'].map(
    (href) => ({
      name: `a link to ${href}`,
      html: `<p><a href="${escapeHtml(href)}">链接</a>之后</p>`,
      blocks: [{ kind: 'p', text: '链接之后', links: [href] }],
    }),
  ),
  {
    name: 'headings, quotes, lists and marks',
    html:
      '<h2>1. 小标题</h2><blockquote><p># 引文</p><p>- 二</p></blockquote><ul><li><p>1. 项</p></li></ul>' +
      '<ul><li><p>另一个列表</p></li></ul><p><strong>&lt;i&gt;粗&lt;/i&gt;</strong>、<em>*斜*</em>、<s>~删~</s></p>',
    blocks: [
      { kind: 'h4', text: '1. 小标题' },
      { kind: 'BlockQuote', text: JSON.stringify([{ t: 'Para', c: [{ t: 'Str', c: '#' }, { t: 'Space' }, { t: 'Str', c: '引文' }] }, { t: 'Para', c: [{ t: 'Str', c: '-' }, { t: 'Space' }, { t: 'Str', c: '二' }] }]) },
      { kind: 'BulletList', text: JSON.stringify([[{ t: 'Plain', c: [{ t: 'Str', c: '1.' }, { t: 'Space' }, { t: 'Str', c: '项' }] }]]) },
      { kind: 'BulletList', text: JSON.stringify([[{ t: 'Plain', c: [{ t: 'Str', c: '另一个列表' }] }]]) },
      paragraph('<i>粗</i>、*斜*、~删~'),
    ],
  },
];

/** Every case a chapter of one novel, read back in one pass; the blocks under each chapter's heading, by case. */
function readBackByCase(): ReadBlock[][] {
  const chapters = cases.map((entry, index) => testChapter(`chapter-${index}`, `第${index}例`, null, index, entry.html, 'novel-x'));
  const [novelHeading, ...rest] = readBack(novelMarkdown(testNovel('novel-x', '书'), chapters, [], 'zh-CN'));
  expect(novelHeading).toEqual({ kind: 'h1', text: '书' });
  const byCase: ReadBlock[][] = [];
  for (const block of rest) {
    const opensCase = block.kind === 'h2' && block.text === `第${byCase.length}例`;
    if (opensCase) byCase.push([]);
    else byCase[byCase.length - 1]?.push(block);
  }
  expect(byCase).toHaveLength(cases.length);
  return byCase;
}

describe('the Markdown export read back by pandoc', () => {
  let readBackBlocks: ReadBlock[][] = [];

  beforeAll(() => {
    readBackBlocks = readBackByCase();
  });

  it.each(cases.map((entry, index) => [entry.name, index] as const))('%s', (_name, index) => {
    expect(readBackBlocks[index]).toEqual(cases[index]!.blocks);
  });
});
