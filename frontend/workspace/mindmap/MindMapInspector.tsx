// The column beside the canvas: the work with its top-level count, or the selected node's details.
import { ChevronsDownUp, ChevronsUpDown, Plus, Trash2 } from 'lucide-react';
import { useMemo } from 'react';
import { useI18n } from '../../i18n/LanguageProvider';
import { pickText } from '../../i18n/language';
import { SelectBox } from '../../ui/SelectBox';
import type { Chapter, MindMapNode, MindMapNodeKind } from '../../model/records';
import { confirmDialog } from '../../ui/appDialogs';
import { replaceItem } from '../items';
import { areaClass, ChapterSelect, inputClass, ToolButton } from '../ui';
import { deleteBranch, deleteNodeOnly, directChildCount } from './edits';
import { nodeKindLabel, nodeKinds, shownKind } from './nodeKinds';
import { descendantIds } from './tree';

interface MindMapInspectorProps {
  novelName: string;
  items: readonly MindMapNode[];
  chapters: readonly Chapter[];
  selectedId: string | null;
  onSelect: (id: string | null) => void;
  onChange: (nodes: MindMapNode[]) => void;
  onAdd: (parentId: string | null) => void;
}

const labelClass = 'mb-1 block text-xs font-medium text-stone-500';

export function MindMapInspector({ novelName, items, chapters, selectedId, onSelect, onChange, onAdd }: MindMapInspectorProps) {
  const { language } = useI18n();
  const tx = (chinese: string, english: string) => pickText(chinese, english, language);
  const node = selectedId === null ? undefined : items.find((item) => item.id === selectedId);
  const below = useMemo(() => (node ? descendantIds(items, node.id) : new Set<string>()), [items, node]);

  if (!node) {
    const topLevel = items.filter((item) => !item.parentId).length;
    return (
      <div className="flex flex-col gap-3">
        <h3 className="break-words text-base font-semibold text-ink">{novelName}</h3>
        <p className="text-sm leading-6 text-stone-500">
          {tx(
            `顶层节点 ${topLevel} 个。选择节点可编辑详情，拖动节点可调整画布位置。`,
            `${topLevel} top-level nodes. Select a node to edit it; drag to move it on the canvas.`,
          )}
        </p>
        <ToolButton icon={Plus} primary onClick={() => onAdd(null)}>
          {items.length === 0 ? tx('新增第一个节点', 'Add first node') : tx('新增顶层节点', 'Add top-level node')}
        </ToolButton>
      </div>
    );
  }

  const change = (patch: Partial<MindMapNode>) => onChange(replaceItem(items, node.id, patch));
  const children = directChildCount(items, node.id);
  const title = node.title;

  const removeNode = async () => {
    const ok = await confirmDialog(
      tx(`删除节点“${title}”？子节点会自动提升一级。`, `Delete “${title}”? Its children will move up one level.`),
      { danger: true },
    );
    if (!ok) return;
    onChange(deleteNodeOnly(items, node.id));
    onSelect(null);
  };

  const removeBranch = async () => {
    const count = below.size;
    const ok = await confirmDialog(
      tx(`删除“${title}”及其下方 ${count} 个节点？此操作无法撤销。`, `Delete “${title}” and ${count} descendant nodes? This cannot be undone.`),
      { danger: true },
    );
    if (!ok) return;
    onChange(deleteBranch(items, node.id));
    onSelect(null);
  };

  return (
    <div className="flex flex-col gap-3">
      <div>
        <label className={labelClass} htmlFor="mind-map-node-title">
          {tx('节点详情', 'Node details')}
        </label>
        <input id="mind-map-node-title" className={inputClass} value={node.title} onChange={(event) => change({ title: event.target.value })} />
      </div>
      <div>
        <span className={labelClass}>{tx('节点类型', 'Node type')}</span>
        <SelectBox
          wrapperClassName="w-full"
          className="text-sm"
          aria-label={tx('节点类型', 'Node type')}
          value={shownKind(node.nodeKind)}
          onChange={(event) => change({ nodeKind: event.target.value as MindMapNodeKind })}
        >
          {nodeKinds.map((kind) => (
            <option key={kind} value={kind}>
              {nodeKindLabel(kind, language)}
            </option>
          ))}
        </SelectBox>
      </div>
      <div>
        <span className={labelClass}>{tx('上级节点', 'Parent node')}</span>
        <SelectBox
          wrapperClassName="w-full"
          className="text-sm"
          aria-label={tx('上级节点', 'Parent node')}
          value={node.parentId && items.some((item) => item.id === node.parentId) ? node.parentId : ''}
          onChange={(event) => change({ parentId: event.target.value === '' ? null : event.target.value })}
        >
          <option value="">{tx('作品根节点', 'Work root')}</option>
          {items
            .filter((item) => item.id !== node.id && !below.has(item.id))
            .map((item) => (
              <option key={item.id} value={item.id}>
                {item.title}
              </option>
            ))}
        </SelectBox>
      </div>
      <div>
        <span className={labelClass}>{tx('关联章节', 'Linked chapter')}</span>
        <ChapterSelect
          chapters={chapters}
          value={node.chapterId}
          label={tx('关联章节', 'Linked chapter')}
          onChange={(chapterId) => change({ chapterId })}
        />
      </div>
      <div>
        <label className={labelClass} htmlFor="mind-map-node-detail">
          {tx('节点说明', 'Details')}
        </label>
        <textarea
          id="mind-map-node-detail"
          rows={6}
          className={areaClass}
          placeholder={tx('发生了什么？人物为什么这样做？留下了什么伏笔？', 'What happens, why, and what does it set up?')}
          value={node.detail}
          onChange={(event) => change({ detail: event.target.value })}
        />
      </div>
      <div className="flex flex-wrap gap-2">
        <ToolButton icon={Plus} onClick={() => onAdd(node.id)}>
          {tx('子节点', 'Child')}
        </ToolButton>
        {children > 0 && (
          <ToolButton icon={node.collapsed ? ChevronsUpDown : ChevronsDownUp} onClick={() => change({ collapsed: !node.collapsed })}>
            {node.collapsed ? tx('展开分支', 'Expand') : tx('收起分支', 'Collapse')}
          </ToolButton>
        )}
        <ToolButton icon={Trash2} className="text-red-600" onClick={() => void removeNode()}>
          {children > 0 ? tx('仅删除当前节点', 'Delete this node only') : tx('删除节点', 'Delete node')}
        </ToolButton>
        {children > 0 && (
          <ToolButton icon={Trash2} className="text-red-600" onClick={() => void removeBranch()}>
            {tx(`删除整条分支（${children} 个直接子节点）`, `Delete entire branch (${children} direct children)`)}
          </ToolButton>
        )}
      </div>
    </div>
  );
}
