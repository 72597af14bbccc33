// What the canvas draws for a list of nodes: the visible nodes at their places, the work's root
// at the left, level with its top-level nodes, and one connector per visible node.
import type { Edge, Node } from '@xyflow/react';
import type { Chapter, MindMapNode, MindMapNodeKind } from '../../model/records';
import { hiddenNodeIds } from './edits';
import { LAYOUT_X0, layoutMindMap } from './layout';
import { ROOT_X } from './nodeSize';
import { shownKind } from './nodeKinds';
import { effectiveParentIds, mindMapForest, preorder } from './tree';

export const ROOT_ID = 'tamsel-outline-root';
/** From the map's palette of the theme (mindMap.css). */
const EDGE_COLOUR = 'var(--map-edge)';

type StoryNodeData = {
  title: string;
  kind: MindMapNodeKind;
  collapsed: boolean;
  chapterTitle: string | null;
  /** 0 for a top-level node. */
  depth: number;
};

type RootNodeData = { novelName: string };

export type StoryFlowNode = Node<StoryNodeData, 'story'>;
export type RootFlowNode = Node<RootNodeData, 'root'>;
export type MapFlowNode = StoryFlowNode | RootFlowNode;

export function flowElements(
  items: readonly MindMapNode[],
  chapters: readonly Pick<Chapter, 'id' | 'title'>[],
  novelName: string,
  selectedId: string | null,
): { nodes: MapFlowNode[]; edges: Edge[] } {
  const hidden = hiddenNodeIds(items);
  const visible = items.filter((node) => !hidden.has(node.id));
  const layout = layoutMindMap(visible);
  const depths = new Map(preorder(mindMapForest(visible)).map((entry) => [entry.node.id, entry.depth]));
  const parents = effectiveParentIds(items);
  const chapterTitles = new Map(chapters.map((chapter) => [chapter.id, chapter.title]));
  const drawnIds = new Set<string>();

  const storyNodes: StoryFlowNode[] = [];
  const drawnItems: MindMapNode[] = [];
  for (const node of visible) {
    // A stored list may repeat an id; the canvas draws the first.
    if (drawnIds.has(node.id)) continue;
    drawnIds.add(node.id);
    drawnItems.push(node);
    storyNodes.push({
      id: node.id,
      type: 'story',
      position: node.mapPosition ?? layout.get(node.id) ?? { x: LAYOUT_X0, y: 0 },
      selected: node.id === selectedId,
      data: {
        title: node.title,
        kind: shownKind(node.nodeKind),
        collapsed: node.collapsed,
        chapterTitle: node.chapterId ? (chapterTitles.get(node.chapterId) ?? null) : null,
        depth: depths.get(node.id) ?? 0,
      },
    });
  }
  const edges: Edge[] = drawnItems.map((item) => {
    const parentId = parents.get(item) ?? null;
    const source = parentId !== null && drawnIds.has(parentId) ? parentId : ROOT_ID;
    return {
      id: `outline-edge-${source}-${item.id}`,
      source,
      target: item.id,
      type: 'step',
      style: { stroke: EDGE_COLOUR, strokeWidth: 1.5 },
      selectable: false,
    };
  });
  // Like any parent, the root sits at the mean of its children: the top-level nodes.
  const topLevelIds = new Set(edges.filter((edge) => edge.source === ROOT_ID).map((edge) => edge.target));
  const topLevel = storyNodes.filter((node) => topLevelIds.has(node.id));
  const meanY = topLevel.length === 0 ? 0 : topLevel.reduce((sum, node) => sum + node.position.y, 0) / topLevel.length;
  const root: RootFlowNode = {
    id: ROOT_ID,
    type: 'root',
    position: { x: ROOT_X, y: meanY },
    draggable: false,
    selected: selectedId === null,
    data: { novelName },
  };
  return { nodes: [root, ...storyNodes], edges };
}
