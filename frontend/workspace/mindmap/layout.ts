// Automatic places on the canvas: depth gives the column, leaves are stacked one below the other
// as close as their heights allow, and a parent sits at its children's mean, moved down only where
// it would cover the node above it in its column.
import type { MindMapNode } from '../../model/records';
import { ROOT_NODE_WIDTH, ROOT_X, STORY_NODE_WIDTH, storyNodeHeight } from './nodeSize';
import { mindMapForest, preorder, type TreeEntry } from './tree';

/** Room between a node and the next one, across for the connector and down. */
const LAYOUT_COLUMN_GAP = 40;
export const LAYOUT_ROW_GAP = 16;
export const LAYOUT_X0 = ROOT_X + ROOT_NODE_WIDTH + LAYOUT_COLUMN_GAP;
export const LAYOUT_DEPTH_STEP = STORY_NODE_WIDTH + LAYOUT_COLUMN_GAP;

export interface MapPoint {
  x: number;
  y: number;
}

export function layoutMindMap(nodes: readonly MindMapNode[]): Map<string, MapPoint> {
  const order = preorder(mindMapForest(nodes));
  const heights = new Map<TreeEntry, number>(order.map((entry) => [entry, storyNodeHeight(entry.node)]));
  const ys = new Map<TreeEntry, number>();
  let nextLeafY = 0;
  for (const entry of order) {
    if (entry.children.length > 0) continue;
    ys.set(entry, nextLeafY);
    nextLeafY += heights.get(entry)! + LAYOUT_ROW_GAP;
  }
  // Children follow their parent in preorder, so walking it backwards places them first.
  for (const entry of [...order].reverse()) {
    if (entry.children.length === 0) continue;
    ys.set(entry, entry.children.reduce((sum, child) => sum + ys.get(child)!, 0) / entry.children.length);
  }
  // A column's nodes come in preorder from the top down; a parent taller than the rows of its
  // children could reach into the next node of its column.
  const columnBottoms = new Map<number, number>();
  for (const entry of order) {
    const bottom = columnBottoms.get(entry.depth);
    const y = bottom === undefined ? ys.get(entry)! : Math.max(ys.get(entry)!, bottom + LAYOUT_ROW_GAP);
    ys.set(entry, y);
    columnBottoms.set(entry.depth, y + heights.get(entry)!);
  }
  const byId = new Map<string, MapPoint>();
  for (const entry of order) byId.set(entry.node.id, { x: LAYOUT_X0 + LAYOUT_DEPTH_STEP * entry.depth, y: ys.get(entry)! });
  return byId;
}
