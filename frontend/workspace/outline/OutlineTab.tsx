// The outline tab with the text outline on: the view switch, the text view's buttons, and the view.
import { Download, FileUp, GitBranch, Import } from 'lucide-react';
import { useRef } from 'react';
import { useI18n } from '../../i18n/LanguageProvider';
import { pickText } from '../../i18n/language';
import type { Chapter } from '../../model/records';
import { LargeMapOutline, tooLargeToDraw } from '../mindmap/LargeMapOutline';
import { MindMapEditor } from '../mindmap/MindMapEditor';
import { OUTLINE_FILE_ACCEPT } from '../mindmap/outlineFile';
import { useReportSavedFile } from '../savedFileNotice';
import { ToolButton } from '../../ui/workspaceControls';
import { useCreativeData, writeCreativeData } from '../workspaceData';
import {
  addMindMapNode,
  createMindMapFromText,
  createTextFromMindMap,
  exportOutlineText,
  importOutlineFile,
  type OutlineView,
} from './outlineActions';
import { TextOutlineView } from './TextOutlineView';

interface OutlineToolbarProps {
  view: OutlineView;
  mindMapEnabled: boolean;
  novelName: string;
  onView: (view: OutlineView) => void;
  onImportChapter: () => void;
}

export function OutlineToolbar({ view, mindMapEnabled, novelName, onView, onImportChapter }: OutlineToolbarProps) {
  const { language } = useI18n();
  const fileInput = useRef<HTMLInputElement>(null);
  const reportSaved = useReportSavedFile();
  const switchClass = (on: boolean) =>
    `h-7 rounded-md px-3 text-sm ${on ? 'bg-white font-medium text-ink shadow-sm' : 'text-stone-500 hover:text-ink'}`;

  return (
    <>
      {mindMapEnabled && (
        <div className="inline-flex shrink-0 rounded-lg bg-stone-100 p-0.5" role="group">
          <button type="button" className={switchClass(view === 'text')} aria-pressed={view === 'text'} onClick={() => onView('text')}>
            {pickText('文字大纲', 'Text outline', language)}
          </button>
          <button type="button" className={switchClass(view === 'map')} aria-pressed={view === 'map'} onClick={() => onView('map')}>
            {pickText('思维导图', 'Mind map', language)}
          </button>
        </div>
      )}
      {view === 'text' && (
        <>
          <input
            ref={fileInput}
            type="file"
            className="hidden"
            accept={OUTLINE_FILE_ACCEPT}
            data-outline-file-input
            onChange={(event) => {
              const file = event.target.files?.[0];
              // Reset at once, so the same file can be picked again.
              event.target.value = '';
              if (file) void importOutlineFile(file);
            }}
          />
          <ToolButton icon={FileUp} onClick={() => fileInput.current?.click()}>
            {pickText('导入文件', 'Import file', language)}
          </ToolButton>
          <ToolButton icon={Import} onClick={onImportChapter}>
            {pickText('导入当前章', 'Import chapter', language)}
          </ToolButton>
          <ToolButton icon={Download} onClick={() => void exportOutlineText(novelName).then((result) => result && reportSaved(result))}>
            {pickText('导出文字', 'Export text', language)}
          </ToolButton>
          {mindMapEnabled && (
            <ToolButton
              icon={GitBranch}
              onClick={() =>
                void createMindMapFromText().then((replaced) => {
                  if (replaced) onView('map');
                })
              }
            >
              {pickText('生成思维导图', 'Create mind map', language)}
            </ToolButton>
          )}
        </>
      )}
    </>
  );
}

interface OutlineBodyProps {
  view: OutlineView;
  novelName: string;
  chapters: Chapter[];
  aiBridgeEnabled: boolean;
  onView: (view: OutlineView) => void;
  onReviewWithAi: () => void;
}

export function OutlineBody({ view, novelName, chapters, aiBridgeEnabled, onView, onReviewWithAi }: OutlineBodyProps) {
  const nodes = useCreativeData().mindMapNodes;
  if (view === 'text') return <TextOutlineView aiBridgeEnabled={aiBridgeEnabled} onReviewWithAi={onReviewWithAi} />;
  const generateText = () =>
    void createTextFromMindMap().then((replaced) => {
      if (replaced) onView('text');
    });
  if (tooLargeToDraw(nodes)) return <LargeMapOutline novelName={novelName} items={nodes} onGenerateText={generateText} />;
  return (
    <div className="h-full min-h-[400px]">
      <MindMapEditor
        novelName={novelName}
        items={nodes}
        chapters={chapters}
        onChange={(mindMapNodes) => writeCreativeData({ mindMapNodes })}
        onAdd={addMindMapNode}
        onGenerateText={generateText}
      />
    </div>
  );
}
