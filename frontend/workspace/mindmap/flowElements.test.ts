import { describe, expect, it } from 'vitest';
import type { MindMapNode } from '../../model/records';
import { flowElements, ROOT_ID } from './flowElements';

function node(id: string, parentId: string | null, position: number, mapPosition?: { x: number; y: number }): MindMapNode {
  return { id, title: id, detail: '', chapterId: null, parentId, nodeKind: 'main', collapsed: false, position, ...(mapPosition ? { mapPosition } : {}) };
}

describe('the drawn map', () => {
  it.each([
    ['one top-level node with many children', [node('a', null, 0, { x: 204, y: 300 }), node('b', 'a', 1, { x: 420, y: 0 }), node('c', 'a', 2, { x: 420, y: 900 }), node('d', 'a', 3, { x: 420, y: 1000 })], 300],
    ['two top-level nodes, one deep', [node('a', null, 0, { x: 204, y: 100 }), node('b', 'a', 1, { x: 420, y: 2000 }), node('c', null, 2, { x: 204, y: 500 })], 300],
    ['no nodes', [], 0],
  ])('%s: the root is level with the mean of its top-level nodes', (_name, items, y) => {
    const { nodes } = flowElements(items, [], '我的小说', null);
    expect(nodes.find((entry) => entry.id === ROOT_ID)?.position.y).toBe(y);
  });

  it('gives each node its depth below the root', () => {
    const { nodes } = flowElements([node('a', null, 0), node('b', 'a', 1), node('c', 'b', 2), node('d', null, 3)], [], '我的小说', null);
    expect(Object.fromEntries(nodes.flatMap((entry) => (entry.type === 'story' ? [[entry.id, entry.data.depth]] : [])))).toEqual({ a: 0, b: 1, c: 2, d: 0 });
  });
});
