// Changes the canvas and its inspector make to the list of nodes.
import { pickText, type InterfaceLanguage } from '../../i18n/language';
import type { MindMapNode, MindMapNodeKind } from '../../model/records';
import { renumber } from '../items';
import { makeItemId } from '../../model/itemIds';
import { LAYOUT_DEPTH_STEP, layoutMindMap } from './layout';
import { descendantIds, descendantsOf, effectiveParentIds } from './tree';

const CHILD_OFFSET = { x: LAYOUT_DEPTH_STEP, y: 110 };

/** The node a writer adds: under `parentId` (or at top level), the kind following its parent. */
export function newMindMapNode(
  nodes: readonly MindMapNode[],
  parentId: string | null,
  chapterId: string | null,
  language: InterfaceLanguage,
): MindMapNode {
  const parent = parentId === null ? undefined : nodes.find((node) => node.id === parentId);
  const nodeKind: MindMapNodeKind = !parent ? 'main' : parent.nodeKind === 'foreshadow' ? 'foreshadow' : 'branch';
  const node: MindMapNode = {
    id: makeItemId('mind-node', 6),
    title: pickText('新的情节节点', 'New story beat', language),
    detail: '',
    chapterId,
    parentId: parent ? parent.id : null,
    nodeKind,
    collapsed: false,
    position: nodes.length,
  };
  if (parent?.mapPosition) node.mapPosition = { x: parent.mapPosition.x + CHILD_OFFSET.x, y: parent.mapPosition.y + CHILD_OFFSET.y };
  return node;
}

/** The node removed; its children take its own parent. */
export function deleteNodeOnly(nodes: readonly MindMapNode[], id: string): MindMapNode[] {
  const removed = nodes.find((node) => node.id === id);
  if (!removed) return [...nodes];
  const parents = effectiveParentIds(nodes);
  const lifted = parents.get(removed) ?? null;
  return renumber(
    nodes
      .filter((node) => node !== removed)
      .map((node) => (node.parentId === id ? { ...node, parentId: lifted } : node)),
  );
}

/** The node and every node below it removed. */
export function deleteBranch(nodes: readonly MindMapNode[], id: string): MindMapNode[] {
  const gone = descendantIds(nodes, id);
  gone.add(id);
  return renumber(nodes.filter((node) => !gone.has(node.id)));
}

export function directChildCount(nodes: readonly MindMapNode[], id: string): number {
  const parents = effectiveParentIds(nodes);
  return nodes.filter((node) => node.id !== id && parents.get(node) === id).length;
}

/** Every node, hidden ones included, placed where the automatic layout puts it. */
export function autoArrange(nodes: readonly MindMapNode[]): MindMapNode[] {
  const places = layoutMindMap(nodes);
  return nodes.map((node) => {
    const place = places.get(node.id);
    return place ? { ...node, mapPosition: { x: place.x, y: place.y } } : node;
  });
}

/** Nodes of collapsed branches are hidden; the collapsed node itself stays visible. */
export function hiddenNodeIds(nodes: readonly MindMapNode[]): Set<string> {
  const below = descendantsOf(nodes);
  const hidden = new Set<string>();
  for (const node of nodes) {
    if (node.collapsed && !hidden.has(node.id)) for (const id of below(node.id)) hidden.add(id);
  }
  return hidden;
}

/** The first node whose title and detail contain the query, in list order (hidden nodes too). */
export function findNode(nodes: readonly MindMapNode[], query: string, locale: string): MindMapNode | null {
  const needle = query.trim().toLocaleLowerCase(locale);
  if (needle === '') return null;
  return nodes.find((node) => `${node.title}\n${node.detail}`.toLocaleLowerCase(locale).includes(needle)) ?? null;
}
