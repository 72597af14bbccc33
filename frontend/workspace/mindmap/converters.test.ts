import { describe, expect, it } from 'vitest';
import type { MindMapNode } from '../../model/records';
import { exportFileBaseName } from './fileName';
import { mindMapToOutlineText } from './mapToText';
import { outlineTextToMindMap } from './textToMap';

/** title, parent title and kind of each node: enough to read a tree off a table. */
function shape(nodes: MindMapNode[]) {
  const titleOf = new Map(nodes.map((node) => [node.id, node.title]));
  return nodes.map((node) => [node.title, node.parentId === null ? null : titleOf.get(node.parentId), node.nodeKind]);
}

function node(id: string, parentId: string | null, position: number, title = id): MindMapNode {
  return { id, title, detail: '', chapterId: null, parentId, nodeKind: 'main', collapsed: false, position };
}

describe('text outline to mind map', () => {
  it.each([
    ['a chapter number alone is a paragraph', '第一章', [['第一章', null, 'main']]],
    [
      'chapter headings with a title are top-level headings',
      '第一章 开端\n第十三章 · 回声',
      [
        ['第一章 开端', null, 'main'],
        ['第十三章 · 回声', null, 'main'],
      ],
    ],
    ['a mark without a space is text', '#标题', [['#标题', null, 'main']]],
    ['seven marks are text', '####### 七', [['####### 七', null, 'main']]],
    ['1.5 x is an item titled 5 x', '1.5 x', [['5 x', null, 'main']]],
    [
      'a level-six heading and the item after it are siblings at depth 5',
      '# a\n## b\n### c\n#### d\n##### e\n###### f\n- g',
      [
        ['a', null, 'main'],
        ['b', 'a', 'branch'],
        ['c', 'b', 'branch'],
        ['d', 'c', 'branch'],
        ['e', 'd', 'branch'],
        ['f', 'e', 'branch'],
        ['g', 'e', 'branch'],
      ],
    ],
    [
      'an item indented by two after a level-two heading hangs under it',
      '# 卷一\n## 开端\n  - 相遇',
      [
        ['卷一', null, 'main'],
        ['开端', '卷一', 'branch'],
        ['相遇', '开端', 'branch'],
      ],
    ],
    [
      'items without a heading nest by indent; numbers and Chinese numerals are markers',
      '- 甲\n  * 乙\n\t+ 丙\n3) 丁\n二、戊\n4、己',
      [
        ['甲', null, 'main'],
        ['乙', '甲', 'branch'],
        ['丙', '甲', 'branch'],
        ['丁', null, 'main'],
        ['戊', null, 'main'],
        ['己', null, 'main'],
      ],
    ],
    [
      'kind words match anywhere in the lower-cased title',
      '# The Return\n# Finale\n# 埋下伏笔\n# 结局与冲突',
      [
        ['The Return', null, 'turn'],
        ['Finale', null, 'ending'],
        ['埋下伏笔', null, 'foreshadow'],
        ['结局与冲突', null, 'ending'],
      ],
    ],
  ])('%s', (_name, text, expected) => {
    expect(shape(outlineTextToMindMap(text, 'zh-CN'))).toEqual(expected);
  });

  it('puts a paragraph under its heading, and after a blank line makes it a top-level node that later headings hang under', () => {
    const nodes = outlineTextToMindMap('# 开端\n雨夜。\n旧车站\n\n她回来了。很久以后\n## 重逢', 'zh-CN');
    expect(nodes.map((n) => [n.title, n.detail])).toEqual([
      ['开端', '雨夜。\n旧车站'],
      ['她回来了。', '她回来了。很久以后'],
      ['重逢', ''],
    ]);
    expect(nodes[2]?.parentId).toBe(nodes[1]?.id);
  });

  it('cuts a paragraph title to 28 characters, or 64 in English', () => {
    const long = '很'.repeat(40);
    expect(outlineTextToMindMap(long, 'zh-CN')[0]?.title).toBe(`${'很'.repeat(28)}…`);
    expect(outlineTextToMindMap('x'.repeat(70), 'en')[0]?.title).toBe(`${'x'.repeat(64)}…`);
  });

  it('reads CR LF and no-break spaces, and gives every node a fresh mind-node id', () => {
    const nodes = outlineTextToMindMap('#\u00a0甲\r\n-\u00a0乙\r\n', 'zh-CN');
    expect(shape(nodes)).toEqual([
      ['甲', null, 'main'],
      ['乙', '甲', 'branch'],
    ]);
    expect(nodes[0]?.id).toMatch(/^mind-node-\d+-[0-9a-z]{1,7}$/);
    expect(nodes[0]).not.toHaveProperty('mapPosition');
  });

  it('keeps the first 500 of 600 nodes, numbered 0 to 499, with unique ids', () => {
    const text = Array.from({ length: 600 }, (_, index) => `- 节点${index}`).join('\n');
    const nodes = outlineTextToMindMap(text, 'zh-CN');
    expect(nodes).toHaveLength(500);
    expect(nodes.map((n) => n.position)).toEqual(Array.from({ length: 500 }, (_, index) => index));
    expect(nodes[499]?.title).toBe('节点499');
    expect(new Set(nodes.map((n) => n.id)).size).toBe(500);
  });
});

describe('mind map to text outline', () => {
  it('writes a node with children as a heading of its depth, and the leaves under the last heading as items', () => {
    const nodes = outlineTextToMindMap('## 开端\n- 相遇', 'zh-CN');
    expect(mindMapToOutlineText(nodes, 'zh-CN')).toBe('# 开端\n\n- 相遇');
  });

  it('keeps headings and details, and caps the level at six', () => {
    const text = '# 甲\n细节\n\n## 乙\n\n### 丙\n\n#### 丁\n\n##### 戊';
    const nodes = outlineTextToMindMap(`${text}\n###### 己\n- 庚\n- 辛\n  更深`, 'zh-CN');
    expect(mindMapToOutlineText(nodes, 'zh-CN')).toBe(`${text}\n\n- 己\n- 庚\n- 辛\n  更深`);
  });

  it('writes a node with a missing parent at top level and each node of a 2-cycle once', () => {
    const nodes = [node('a', 'b', 0), node('b', 'a', 1), node('c', 'gone', 2), node('d', null, 3, ' ')];
    expect(mindMapToOutlineText(nodes, 'zh-CN')).toBe('- c\n- 未命名节点\n\n# a\n\n- b');
    expect(mindMapToOutlineText([], 'en')).toBe('');
  });

  /** Each node's title, detail and parent title, in order. */
  const tree = (nodes: MindMapNode[]) => {
    const titleOf = new Map(nodes.map((entry) => [entry.id, entry.title]));
    return nodes.map((entry) => [entry.title, entry.detail, entry.parentId === null ? null : titleOf.get(entry.parentId)]);
  };

  it.each([
    ['parts of beats', '## 第1部分\n- 情节1-1\n- 情节1-2\n## 第2部分\n- 情节2-1'],
    ['an overview over parts', '# 故事总纲\n写下开端。\n## 第一部分\n- 雨夜\n- 车站\n## 第二部分\n## 第三部分\n- 结局'],
    ['nested items without headings', '- 甲\n  - 乙\n    - 丙\n  - 丁\n- 戊'],
    ['a leaf after a branch with children of its own', '# 卷\n## 章\n- 节\n- 又一节\n## 尾声'],
    ['details that read as headings or items', '# 甲\n细节\n\\- 不是子节点\n\\## 不是标题\n\\1. 也不是\n\\第三章 回声\n\\\\# 两道反斜杠'],
    ['paragraphs and chapter headings', '第一章 开端\n雨下了一夜。\n\n第二章 · 重逢\n- 车站'],
  ])('text → map → text → map keeps the tree: %s', (_name, text) => {
    const map = outlineTextToMindMap(text, 'zh-CN');
    const again = outlineTextToMindMap(mindMapToOutlineText(map, 'zh-CN'), 'zh-CN');
    expect(tree(again)).toEqual(tree(map));
  });

  it('keeps a detail whose lines read as headings and items, leaving out its blank lines', () => {
    const map = [{ ...node('a', null, 0, '甲'), detail: '- 一\n\n## 二\n\\# 三\n第四章 尾' }, node('b', 'a', 1, '乙')];
    const text = mindMapToOutlineText(map, 'zh-CN');
    expect(text).toBe('# 甲\n\\- 一\n\\## 二\n\\\\# 三\n\\第四章 尾\n\n- 乙');
    expect(tree(outlineTextToMindMap(text, 'zh-CN'))).toEqual([
      ['甲', '- 一\n## 二\n\\# 三\n第四章 尾', null],
      ['乙', '', '甲'],
    ]);
  });
});

describe('file-name base', () => {
  it.each([
    ['  雨夜: 旧车站?  ', '雨夜- 旧车站-'],
    ['a\\b/c*d"e<f>g|h', 'a-b-c-d-e-f-g-h'],
    ['a \t\n b', 'a b'],
    ['   ', 'outline'],
    ['x'.repeat(120), 'x'.repeat(100)],
  ])('%j → %j', (name, base) => {
    expect(exportFileBaseName(name)).toBe(base);
  });
});
