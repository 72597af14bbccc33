// The mind map as a tree. Stored data can name missing parents or hold cycles, so every walk
// visits each node once and walks unreached nodes as extra top-level nodes after the real ones.
import type { MindMapNode } from '../../model/records';

export interface TreeEntry {
  node: MindMapNode;
  /** 0 for a top-level node (real or extra). */
  depth: number;
  children: TreeEntry[];
}

/** The parent id when it names another node of the list, else null (the node counts as top level). */
export function effectiveParentIds(nodes: readonly MindMapNode[]): Map<MindMapNode, string | null> {
  const ids = new Set(nodes.map((node) => node.id));
  const parents = new Map<MindMapNode, string | null>();
  for (const node of nodes) {
    const parentId = node.parentId;
    parents.set(node, typeof parentId === 'string' && parentId !== node.id && ids.has(parentId) ? parentId : null);
  }
  return parents;
}

const byPosition = (a: MindMapNode, b: MindMapNode) => (a.position ?? 0) - (b.position ?? 0);

interface Grouped {
  topLevel: MindMapNode[];
  childrenOf: Map<string, MindMapNode[]>;
}

/** Top-level nodes and each node's children by effective parent, every group ordered by position. */
function groupByParent(nodes: readonly MindMapNode[]): Grouped {
  const parents = effectiveParentIds(nodes);
  const childrenOf = new Map<string, MindMapNode[]>();
  const topLevel: MindMapNode[] = [];
  for (const node of nodes) {
    const parentId = parents.get(node) ?? null;
    if (parentId === null) {
      topLevel.push(node);
      continue;
    }
    const siblings = childrenOf.get(parentId);
    if (siblings) siblings.push(node);
    else childrenOf.set(parentId, [node]);
  }
  for (const children of childrenOf.values()) children.sort(byPosition);
  topLevel.sort(byPosition);
  return { topLevel, childrenOf };
}

/** The nodes' trees, top-level nodes by position first, then each unreached node in list order. */
export function mindMapForest(nodes: readonly MindMapNode[]): TreeEntry[] {
  const { topLevel, childrenOf } = groupByParent(nodes);

  const visited = new Set<MindMapNode>();
  const forest: TreeEntry[] = [];
  // Depth first without recursion: a long chain must not exhaust the call stack.
  const grow = (start: MindMapNode) => {
    const stack: { node: MindMapNode; depth: number; into: TreeEntry[] }[] = [{ node: start, depth: 0, into: forest }];
    while (stack.length > 0) {
      const { node, depth, into } = stack.pop()!;
      if (visited.has(node)) continue;
      visited.add(node);
      const entry: TreeEntry = { node, depth, children: [] };
      into.push(entry);
      const children = childrenOf.get(node.id) ?? [];
      for (const child of [...children].reverse()) {
        if (!visited.has(child)) stack.push({ node: child, depth: depth + 1, into: entry.children });
      }
    }
  };
  for (const node of topLevel) if (!visited.has(node)) grow(node);
  for (const node of nodes) if (!visited.has(node)) grow(node);
  return forest;
}

/** Every entry of the forest, each parent before its children, siblings in order. */
export function preorder(forest: readonly TreeEntry[]): TreeEntry[] {
  const order: TreeEntry[] = [];
  const stack = [...forest].reverse();
  while (stack.length > 0) {
    const entry = stack.pop()!;
    order.push(entry);
    for (const child of [...entry.children].reverse()) stack.push(child);
  }
  return order;
}

/** The ids of every node below `nodeId` at any depth, by effective parent (cycle-safe, itself left out). */
export function descendantIds(nodes: readonly MindMapNode[], nodeId: string): Set<string> {
  return descendantsOf(nodes)(nodeId);
}

/** `descendantIds` for many nodes of one list: the list is grouped by parent once, not per node. */
export function descendantsOf(nodes: readonly MindMapNode[]): (nodeId: string) => Set<string> {
  const { childrenOf } = groupByParent(nodes);
  return (nodeId) => {
    const found = new Set<string>();
    const stack = [...(childrenOf.get(nodeId) ?? [])];
    while (stack.length > 0) {
      const node = stack.pop()!;
      if (node.id === nodeId || found.has(node.id)) continue;
      found.add(node.id);
      stack.push(...(childrenOf.get(node.id) ?? []));
    }
    return found;
  };
}
