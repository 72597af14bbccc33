// The column beside the canvas: the work with its top-level count, or the selected node's details.
import { ChevronsDownUp, ChevronsUpDown, Plus, Trash2 } from 'lucide-react';
import { useMemo } from 'react';
import { useI18n } from '../../i18n/LanguageProvider';
import { pickText } from '../../i18n/language';
import { SelectBox } from '../../ui/SelectBox';
import type { Chapter, MindMapNode, MindMapNodeKind } from '../../model/records';
import { confirmDialog } from '../../ui/appDialogs';
import { replaceItem } from '../items';
import { areaClass, ChapterSelect, inputClass, ToolButton } from '../../ui/workspaceControls';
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
  const node = selectedId === null ? undefined : items.find((item) => item.id === selectedId);
  const below = useMemo(() => (node ? descendantIds(items, node.id) : new Set<string>()), [items, node]);

  if (!node) {
    const topLevel = items.filter((item) => !item.parentId).length;
    return (
      <div className="flex flex-col gap-3">
        <h3 className="break-words text-base font-semibold text-ink">{novelName}</h3>
        <p className="text-sm leading-6 text-stone-500">
          {pickText(
            `顶层节点 ${topLevel} 个。选择节点可编辑详情，拖动节点可调整画布位置。`,
            `${topLevel} top-level nodes. Select a node to edit it; drag to move it on the canvas.`,
            language,
          )}
        </p>
        <ToolButton icon={Plus} primary onClick={() => onAdd(null)}>
          {items.length === 0 ? pickText('新增第一个节点', 'Add first node', language) : pickText('新增顶层节点', 'Add top-level node', language)}
        </ToolButton>
      </div>
    );
  }

  const change = (patch: Partial<MindMapNode>) => onChange(replaceItem(items, node.id, patch));
  const children = directChildCount(items, node.id);
  const title = node.title;

  const removeNode = async () => {
    const ok = await confirmDialog(
      pickText(`删除节点“${title}”？子节点会自动提升一级。`, `Delete “${title}”? Its children will move up one level.`, language),
      { danger: true },
    );
    if (!ok) return;
    onChange(deleteNodeOnly(items, node.id));
    onSelect(null);
  };

  const removeBranch = async () => {
    const count = below.size;
    const ok = await confirmDialog(
      pickText(`删除“${title}”及其下方 ${count} 个节点？此操作无法撤销。`, `Delete “${title}” and ${count} descendant nodes? This cannot be undone.`, language),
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
          {pickText('节点详情', 'Node details', language)}
        </label>
        <input id="mind-map-node-title" className={inputClass} value={node.title} onChange={(event) => change({ title: event.target.value })} />
      </div>
      <div>
        <span className={labelClass}>{pickText('节点类型', 'Node type', language)}</span>
        <SelectBox
          wrapperClassName="w-full"
          className="text-sm"
          aria-label={pickText('节点类型', 'Node type', language)}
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
        <span className={labelClass}>{pickText('上级节点', 'Parent node', language)}</span>
        <SelectBox
          wrapperClassName="w-full"
          className="text-sm"
          aria-label={pickText('上级节点', 'Parent node', language)}
          value={node.parentId && items.some((item) => item.id === node.parentId) ? node.parentId : ''}
          onChange={(event) => change({ parentId: event.target.value === '' ? null : event.target.value })}
        >
          <option value="">{pickText('作品根节点', 'Work root', language)}</option>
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
        <span className={labelClass}>{pickText('关联章节', 'Linked chapter', language)}</span>
        <ChapterSelect
          chapters={chapters}
          value={node.chapterId}
          label={pickText('关联章节', 'Linked chapter', language)}
          onChange={(chapterId) => change({ chapterId })}
        />
      </div>
      <div>
        <label className={labelClass} htmlFor="mind-map-node-detail">
          {pickText('节点说明', 'Details', language)}
        </label>
        <textarea
          id="mind-map-node-detail"
          rows={6}
          className={areaClass}
          placeholder={pickText('发生了什么？人物为什么这样做？留下了什么伏笔？', 'What happens, why, and what does it set up?', language)}
          value={node.detail}
          onChange={(event) => change({ detail: event.target.value })}
        />
      </div>
      <div className="flex flex-wrap gap-2">
        <ToolButton icon={Plus} onClick={() => onAdd(node.id)}>
          {pickText('子节点', 'Child', language)}
        </ToolButton>
        {children > 0 && (
          <ToolButton icon={node.collapsed ? ChevronsUpDown : ChevronsDownUp} onClick={() => change({ collapsed: !node.collapsed })}>
            {node.collapsed ? pickText('展开分支', 'Expand', language) : pickText('收起分支', 'Collapse', language)}
          </ToolButton>
        )}
        <ToolButton icon={Trash2} className="text-red-600" onClick={() => void removeNode()}>
          {children > 0 ? pickText('仅删除当前节点', 'Delete this node only', language) : pickText('删除节点', 'Delete node', language)}
        </ToolButton>
        {children > 0 && (
          <ToolButton icon={Trash2} className="text-red-600" onClick={() => void removeBranch()}>
            {pickText(`删除整条分支（${children} 个直接子节点）`, `Delete entire branch (${children} direct children)`, language)}
          </ToolButton>
        )}
      </div>
    </div>
  );
}
