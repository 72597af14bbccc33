import { describe, expect, it } from 'vitest';
import type { MindMapNode } from '../../model/records';
import { LAYOUT_DEPTH_STEP, LAYOUT_ROW_GAP, LAYOUT_X0, layoutMindMap } from './layout';
import { STORY_NODE_WIDTH, storyNodeHeight } from './nodeSize';

function node(id: string, parentId: string | null, position: number, title = id, chapterId: string | null = null): MindMapNode {
  return { id, title, detail: '', chapterId, parentId, nodeKind: 'main', collapsed: false, position };
}

/** A work's outline as a map: volumes, their chapters and each chapter's cards, `count` nodes in all. */
function workOutline(count: number, chapters = 4, cards = 4): MindMapNode[] {
  const nodes: MindMapNode[] = [];
  const add = (id: string, parentId: string | null, title: string) => nodes.length < count && nodes.push(node(id, parentId, nodes.length, title));
  for (let volume = 1; nodes.length < count; volume += 1) {
    add(`v${volume}`, null, `第${volume}卷 风起`);
    for (let chapter = 1; chapter <= chapters; chapter += 1) {
      add(`v${volume}c${chapter}`, `v${volume}`, `第${chapter}章 雨夜重逢`);
      for (let card = 1; card <= cards; card += 1) add(`v${volume}c${chapter}k${card}`, `v${volume}c${chapter}`, `线索${card}`);
    }
  }
  return nodes;
}

const one = storyNodeHeight({ title: 'a', chapterId: null });
const column = (depth: number) => LAYOUT_X0 + LAYOUT_DEPTH_STEP * depth;

describe('a node’s height before it is drawn', () => {
  it.each([
    ['a short title', '雨夜', null, 54],
    ['a Chinese title too long for one line', '雨夜重逢之后她终于读到了那封信', null, 74],
    ['a Latin title too long for one line', 'The letter under the station clock', null, 74],
    ['a short title with its chapter', '信', 'chapter-1', 74],
    ['a long title with its chapter', '雨夜重逢之后她终于读到了那封信', 'chapter-1', 94],
  ])('%s', (_name, title, chapterId, height) => {
    expect(storyNodeHeight({ title, chapterId })).toBe(height);
  });
});

describe('layout', () => {
  it('stacks leaves their height and a gap apart and puts a parent at the mean of its children', () => {
    const places = layoutMindMap([node('a', null, 0), node('b', 'a', 1), node('c', 'a', 2), node('d', null, 3)]);
    const step = one + LAYOUT_ROW_GAP;
    expect(Object.fromEntries(places)).toEqual({
      a: { x: column(0), y: step / 2 },
      b: { x: column(1), y: 0 },
      c: { x: column(1), y: step },
      d: { x: column(0), y: 2 * step },
    });
  });

  it('orders children by position and places every node of a cycle once', () => {
    const places = layoutMindMap([node('a', 'b', 1), node('b', 'a', 0), node('r', null, 2), node('s', 'r', 4), node('t', 'r', 3)]);
    const step = one + LAYOUT_ROW_GAP;
    expect(Object.fromEntries(places)).toEqual({
      r: { x: column(0), y: step / 2 },
      t: { x: column(1), y: 0 },
      s: { x: column(1), y: step },
      a: { x: column(0), y: 2 * step },
      b: { x: column(1), y: 2 * step },
    });
  });

  it('walks a chain of 5,000 nodes without exhausting the stack', () => {
    const chain = Array.from({ length: 5000 }, (_, index) => node(`n${index}`, index === 0 ? null : `n${index - 1}`, index));
    expect(layoutMindMap(chain).get('n4999')).toEqual({ x: column(4999), y: 0 });
  });

  it.each([
    ['a tall parent over one short child, then a node of its column', [node('p', null, 0, '雨夜重逢之后她终于读到了那封信', 'c1'), node('k', 'p', 1), node('q', null, 2)]],
    ['tall leaves between short ones', [node('a', null, 0), node('b', null, 1, '信', 'c1'), node('c', null, 2), node('d', 'c', 3, '雨夜重逢之后她终于读到了那封信', 'c1')]],
    ['a work’s outline of 61 nodes', workOutline(61)],
  ])('%s: no node covers another, and one of the gap is left between nodes of a column', (_name, nodes) => {
    const places = layoutMindMap(nodes);
    const boxes = nodes.map((entry) => ({ ...places.get(entry.id)!, height: storyNodeHeight(entry) }));
    for (const [index, box] of boxes.entries()) {
      for (const other of boxes.slice(index + 1)) {
        const apartAcross = box.x + STORY_NODE_WIDTH <= other.x || other.x + STORY_NODE_WIDTH <= box.x;
        const apartDown = box.y + box.height + LAYOUT_ROW_GAP <= other.y || other.y + other.height + LAYOUT_ROW_GAP <= box.y;
        expect(apartAcross || apartDown).toBe(true);
      }
    }
  });

  it.each([
    [15, 4, 0],
    [61, 4, 4],
    [300, 10, 5],
  ])('a work’s outline of %i nodes is as tall as its cards stacked closely, and one column per level wide', (count, chapters, cards) => {
    const nodes = workOutline(count, chapters, cards);
    const places = [...layoutMindMap(nodes).values()];
    const leaves = nodes.filter((entry) => !nodes.some((child) => child.parentId === entry.id));
    const stacked = leaves.length * (one + LAYOUT_ROW_GAP) - LAYOUT_ROW_GAP;
    const top = Math.min(...places.map((place) => place.y));
    const bottom = Math.max(...places.map((place) => place.y)) + one;
    expect(bottom - top).toBe(stacked);
    expect(new Set(places.map((place) => place.x)).size).toBe(cards > 0 ? 3 : 2);
  });
});
