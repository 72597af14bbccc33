// The two kinds of node on the canvas: a story node and the work's root.
import { Handle, Position, type NodeProps } from '@xyflow/react';
import { memo } from 'react';
import { useI18n } from '../../i18n/LanguageProvider';
import { pickText } from '../../i18n/language';
import type { RootFlowNode, StoryFlowNode } from './flowElements';
import { nodeKindColours, nodeKindLabel } from './nodeKinds';
import { ROOT_NODE_WIDTH, STORY_NODE_WIDTH } from './nodeSize';

// A ring that still shows when the map is zoomed far out.
const SELECTED_RING = '0 0 0 2px var(--map-fill), 0 0 0 4px rgb(var(--saffel-500))';
const hiddenHandle = { opacity: 0, width: 1, height: 1, minWidth: 0, minHeight: 0, border: 0 };

function Handles() {
  return (
    <>
      <Handle type="target" position={Position.Left} style={hiddenHandle} isConnectable={false} />
      <Handle type="source" position={Position.Right} style={hiddenHandle} isConnectable={false} />
    </>
  );
}

const StoryNode = memo(function StoryNode({ data, selected }: NodeProps<StoryFlowNode>) {
  const { language } = useI18n();
  const style = nodeKindColours(data.kind);
  return (
    <div
      className="mind-map-node rounded-xl border px-3 py-2 text-left shadow-sm"
      style={{
        width: STORY_NODE_WIDTH,
        background: style.fill,
        borderColor: style.border,
        boxShadow: selected ? SELECTED_RING : undefined,
      }}
    >
      <Handles />
      <div className="text-xs font-semibold" style={{ color: style.text }} data-node-kind="">
        {nodeKindLabel(data.kind, language)}
        {data.collapsed ? ' …' : ''}
      </div>
      <div className="line-clamp-2 break-words text-sm font-medium leading-5 text-(--map-title)" data-node-title="">
        {data.title}
      </div>
      {data.chapterTitle !== null && <div className="mt-1 truncate text-xs text-(--map-chapter)">{data.chapterTitle}</div>}
    </div>
  );
});

const RootNode = memo(function RootNode({ data, selected }: NodeProps<RootFlowNode>) {
  const { language } = useI18n();
  return (
    <div
      className="rounded-xl border px-3 py-2 shadow-sm"
      style={{ width: ROOT_NODE_WIDTH, background: 'var(--map-root-fill)', borderColor: 'var(--map-root-border)', boxShadow: selected ? SELECTED_RING : undefined }}
    >
      <Handles />
      <div className="text-xs text-(--map-root-label)">{pickText('当前作品', 'Current work', language)}</div>
      <div className="line-clamp-2 break-words text-sm font-semibold text-(--map-title)" data-node-title="">
        {data.novelName}
      </div>
    </div>
  );
});

export const mapNodeTypes = { story: StoryNode, root: RootNode };
