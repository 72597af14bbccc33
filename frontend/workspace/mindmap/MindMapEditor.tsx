// The mind map: a node-and-edge canvas with its toolbar, and the inspector of the selected node.
import {
  applyNodeChanges,
  Background,
  BackgroundVariant,
  ControlButton,
  Controls,
  MiniMap,
  ReactFlow,
  ReactFlowProvider,
  useNodesInitialized,
  useReactFlow,
  type Node,
  type NodeChange,
} from '@xyflow/react';
import '@xyflow/react/dist/style.css';
import { FileText, ImageDown, LayoutGrid, LoaderCircle, Plus, Scan, Search } from 'lucide-react';
import { useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { useI18n } from '../../i18n/LanguageProvider';
import { pickText } from '../../i18n/language';
import type { Chapter, MindMapNode } from '../../model/records';
import { alertDialog } from '../../ui/appDialogs';
import { saveExportFile } from '../../export';
import { exportMindMapJson } from '../outline/outlineActions';
import { useReportSavedFile } from '../savedFileNotice';
import { ToolButton } from '../../ui/workspaceControls';
import { replaceItem } from '../items';
import { autoArrange, findNode } from './edits';
import { exportFileBaseName } from './fileName';
import { flowElements, ROOT_ID, type MapFlowNode } from './flowElements';
import { dataUrlBytes } from './mapFiles';
import { mapAriaLabels } from './mapLabels';
import { renderMapImage } from './mapImage';
import { mapNodeTypes } from './MapNodes';
import { MindMapInspector } from './MindMapInspector';
import { openingViewport, wholeMapViewport, type WholeMapFit } from './wholeView';
import './mindMap.css';

export interface MindMapEditorProps {
  novelName: string;
  items: MindMapNode[];
  chapters: Chapter[];
  onChange: (nodes: MindMapNode[]) => void;
  onAdd: (parentId: string | null) => void;
  onGenerateText: () => void;
}

const MINI_MAP_FROM = 13;
const MIN_ZOOM = 0.25;
const MAX_ZOOM = 1.8;
const EXPORT_MIN_ZOOM = 0.01;
const SpinningLoader = ({ className = '' }: { className?: string }) => <LoaderCircle className={`${className} animate-spin`} aria-hidden="true" />;
const nextFrame = () => new Promise<void>((resolve) => requestAnimationFrame(() => resolve()));

export function MindMapEditor(props: MindMapEditorProps) {
  return (
    <ReactFlowProvider>
      <MindMapCanvas {...props} />
    </ReactFlowProvider>
  );
}

function MindMapCanvas({ novelName, items, chapters, onChange, onAdd, onGenerateText }: MindMapEditorProps) {
  const { language, locale } = useI18n();
  const flow = useReactFlow<MapFlowNode>();
  const labels = mapAriaLabels(language);
  const reportSaved = useReportSavedFile();
  const canvasRef = useRef<HTMLDivElement>(null);
  const toolbarRef = useRef<HTMLDivElement>(null);
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [query, setQuery] = useState('');
  const [exporting, setExporting] = useState(false);

  // The canvas keeps its own copy of the drawn nodes (a drag moves it), rebuilt after every change.
  const drawn = useMemo(() => flowElements(items, chapters, novelName, selectedId), [items, chapters, novelName, selectedId]);
  const [nodes, setNodes] = useState<MapFlowNode[]>(drawn.nodes);
  useEffect(() => {
    // Sizes already measured are kept, so an edit does not hide the nodes while they are measured again.
    setNodes((current) => {
      const measured = new Map(current.map((node) => [node.id, node.measured]));
      return drawn.nodes.map((node) => ({ ...node, measured: measured.get(node.id) }) as MapFlowNode);
    });
  }, [drawn]);

  const selected = selectedId !== null && items.some((item) => item.id === selectedId) ? selectedId : null;
  const empty = items.length === 0;

  /** The overview's share of the canvas's bottom right-hand corner, when it shows. */
  const overviewCorner = (canvas: HTMLElement) => {
    const overview = canvas.querySelector('.react-flow__minimap');
    if (!overview) return undefined;
    const box = canvas.getBoundingClientRect();
    const corner = overview.getBoundingClientRect();
    return { width: box.right - corner.left, height: box.bottom - corner.top };
  };

  // The smallest zoom: the canvas's own, or lower where the whole of a large tree needs it.
  const [minZoom, setMinZoom] = useState(MIN_ZOOM);

  /** What a view of the map is fitted into: the canvas less the toolbar and the overview. */
  const fitFrame = (canvas: HTMLElement, drawnNodes: MapFlowNode[], padding: number): WholeMapFit => ({
    bounds: flow.getNodesBounds(drawnNodes),
    canvas: { width: canvas.clientWidth, height: canvas.clientHeight },
    coveredTop: toolbarRef.current ? toolbarRef.current.offsetTop + toolbarRef.current.offsetHeight : 0,
    coveredCorner: overviewCorner(canvas),
    padding,
    maxZoom: MAX_ZOOM,
  });

  /** Shows every drawn node where the toolbar and the overview leave the canvas free (wholeView.ts). */
  const fitWhole = (padding: number, duration?: number) => {
    const canvas = canvasRef.current;
    const drawnNodes = flow.getNodes();
    if (!canvas || drawnNodes.length === 0) return;
    const view = wholeMapViewport(fitFrame(canvas, drawnNodes, padding));
    setMinZoom(Math.min(MIN_ZOOM, view.zoom));
    void flow.setViewport(view, duration === undefined ? undefined : { duration });
  };

  /** The whole map while it can be read, else the root and the levels nearest it, readable (wholeView.ts). */
  const showOpening = (padding: number, duration?: number) => {
    const canvas = canvasRef.current;
    const drawnNodes = flow.getNodes();
    if (!canvas || drawnNodes.length === 0) return;
    const frame = fitFrame(canvas, drawnNodes, padding);
    const root = drawnNodes.filter((node) => node.type === 'root');
    const depthOf = (node: MapFlowNode) => (node.type === 'story' ? node.data.depth : -1);
    const deepest = Math.max(...drawnNodes.map(depthOf));
    const levels = Array.from({ length: deepest + 1 }, (_, depth) => flow.getNodesBounds(drawnNodes.filter((node) => depthOf(node) <= depth)));
    // The writer can still zoom out by hand as far as the whole map needs.
    setMinZoom(Math.min(MIN_ZOOM, wholeMapViewport(frame).zoom));
    const view = openingViewport({ ...frame, levels, root: flow.getNodesBounds(root.length > 0 ? root : drawnNodes) });
    void flow.setViewport(view, duration === undefined ? undefined : { duration });
  };

  // The first view, once the nodes have their sizes, before that frame is painted.
  const measured = useNodesInitialized();
  const firstFitDone = useRef(false);
  useLayoutEffect(() => {
    if (!measured || firstFitDone.current) return;
    firstFitDone.current = true;
    showOpening(0.2);
  });

  const arrange = () => {
    onChange(autoArrange(items));
    setTimeout(() => showOpening(0.18, 350), 40);
  };

  const search = () => {
    const found = findNode(items, query, locale);
    if (!found) return;
    setSelectedId(found.id);
    setTimeout(() => void flow.fitView({ nodes: [{ id: found.id }], padding: 1.2, maxZoom: 1.2, duration: 350 }), 30);
  };

  const exportJson = async () => {
    const result = await exportMindMapJson(novelName, items);
    if (result) reportSaved(result);
  };

  const exportPng = async () => {
    if (empty || exporting || !canvasRef.current) return;
    setExporting(true);
    const view = flow.getViewport();
    try {
      // The picture holds the whole map even when it is too large to fit at the canvas's smallest zoom.
      await flow.fitView({ padding: 0.18, minZoom: EXPORT_MIN_ZOOM });
      await nextFrame();
      await nextFrame();
      const bytes = dataUrlBytes(await renderMapImage(canvasRef.current));
      reportSaved(await saveExportFile(`${exportFileBaseName(novelName)}-思维导图.png`, bytes, 'image/png'));
    } catch {
      await alertDialog(
        pickText('思维导图图片导出失败，请稍后重试。JSON 数据导出仍可正常使用。', 'Could not export the map image. JSON export is still available.', language),
      );
    } finally {
      // Back to the view the writer had.
      void flow.setViewport(view);
      setExporting(false);
    }
  };

  const onNodesChange = (changes: NodeChange<MapFlowNode>[]) => {
    // Selection is the map's own state; the canvas only moves and measures nodes.
    const kept = changes.filter((change) => change.type === 'position' || change.type === 'dimensions');
    if (kept.length > 0) setNodes((current) => applyNodeChanges(kept, current));
  };

  const onNodeDragStop = (_event: unknown, node: Node) => {
    if (node.id === ROOT_ID) return;
    onChange(replaceItem(items, node.id, { mapPosition: { x: Math.round(node.position.x), y: Math.round(node.position.y) } }));
  };

  return (
    <div className="mind-map">
      <div className="mind-map-canvas" ref={canvasRef}>
        <ReactFlow<MapFlowNode>
          nodes={nodes}
          edges={drawn.edges}
          nodeTypes={mapNodeTypes}
          onNodesChange={onNodesChange}
          onNodeClick={(_event, node) => setSelectedId(node.id === ROOT_ID ? null : node.id)}
          onPaneClick={() => setSelectedId(null)}
          onNodeDragStop={onNodeDragStop}
          nodesConnectable={false}
          elementsSelectable
          minZoom={minZoom}
          maxZoom={MAX_ZOOM}
          deleteKeyCode={null}
          multiSelectionKeyCode={null}
          ariaLabelConfig={labels}
        >
          <Background variant={BackgroundVariant.Dots} color="var(--map-dots)" gap={24} size={1} />
          <Controls showInteractive={false} showFitView={false}>
            <ControlButton
              className="react-flow__controls-fitview"
              title={labels['controls.fitView.ariaLabel']}
              aria-label={labels['controls.fitView.ariaLabel']}
              onClick={() => fitWhole(0.2)}
            >
              <Scan aria-hidden="true" />
            </ControlButton>
          </Controls>
          {items.length >= MINI_MAP_FROM && (
            <MiniMap
              pannable
              zoomable
              maskColor="var(--map-overview-mask)"
              nodeColor={(node) => (node.id === ROOT_ID ? 'var(--map-overview-root)' : 'var(--map-overview-node)')}
            />
          )}
        </ReactFlow>
        <div ref={toolbarRef} className="mind-map-toolbar" data-export-ignore="true">
          <ToolButton icon={Plus} onClick={() => onAdd(selected)}>
            {selected ? pickText('添加子节点', 'Add child', language) : pickText('添加节点', 'Add node', language)}
          </ToolButton>
          <ToolButton icon={LayoutGrid} onClick={arrange}>
            {pickText('自动整理', 'Auto arrange', language)}
          </ToolButton>
          <label className="mind-map-search">
            <Search className="h-4 w-4 text-stone-500" aria-hidden="true" />
            <input
              value={query}
              placeholder={pickText('搜索节点', 'Find node', language)}
              aria-label={pickText('搜索节点', 'Find node', language)}
              onChange={(event) => setQuery(event.target.value)}
              onKeyDown={(event) => {
                if (event.key === 'Enter') search();
              }}
            />
          </label>
          <ToolButton icon={FileText} disabled={empty} onClick={onGenerateText}>
            {pickText('生成文字大纲', 'Create text outline', language)}
          </ToolButton>
          <ToolButton icon={exporting ? SpinningLoader : ImageDown} disabled={empty || exporting} onClick={() => void exportPng()}>
            {exporting ? pickText('导出中…', 'Exporting…', language) : 'PNG'}
          </ToolButton>
          <ToolButton disabled={empty} onClick={() => void exportJson()}>
            JSON
          </ToolButton>
        </div>
      </div>
      <aside className="mind-map-inspector">
        <MindMapInspector
          novelName={novelName}
          items={items}
          chapters={chapters}
          selectedId={selected}
          onSelect={setSelectedId}
          onChange={onChange}
          onAdd={onAdd}
        />
      </aside>
    </div>
  );
}
