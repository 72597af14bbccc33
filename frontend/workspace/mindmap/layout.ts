// Automatic places on the canvas: depth gives x, leaves are stacked 130 apart, a parent sits at its children's mean.
import type { MindMapNode } from '../../model/records';
import { mindMapForest, preorder } from './tree';

export const LAYOUT_X0 = 300;
export const LAYOUT_DEPTH_STEP = 270;
export const LAYOUT_LEAF_STEP = 130;

export interface MapPoint {
  x: number;
  y: number;
}

export function layoutMindMap(nodes: readonly MindMapNode[]): Map<string, MapPoint> {
  const order = preorder(mindMapForest(nodes));
  const places = new Map<object, MapPoint>();
  let leaves = 0;
  for (const entry of order) {
    if (entry.children.length > 0) continue;
    places.set(entry, { x: LAYOUT_X0 + LAYOUT_DEPTH_STEP * entry.depth, y: LAYOUT_LEAF_STEP * leaves });
    leaves += 1;
  }
  // Children follow their parent in preorder, so walking it backwards places them first.
  for (const entry of [...order].reverse()) {
    if (entry.children.length === 0) continue;
    const mean = entry.children.reduce((sum, child) => sum + places.get(child)!.y, 0) / entry.children.length;
    places.set(entry, { x: LAYOUT_X0 + LAYOUT_DEPTH_STEP * entry.depth, y: mean });
  }
  const byId = new Map<string, MapPoint>();
  for (const entry of order) byId.set(entry.node.id, places.get(entry)!);
  return byId;
}
