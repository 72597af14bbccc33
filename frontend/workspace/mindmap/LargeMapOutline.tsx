// A map of more nodes than the canvas draws in a few seconds (each node is a few elements on the page,
// and 10,000 took 40 s and 2 GB) is shown as its text outline instead, read-only, with a notice and
// the two files it can still be turned into: the text outline, to shorten and map again, and JSON.
import { FileText } from 'lucide-react';
import { useMemo } from 'react';
import { useI18n } from '../../i18n/LanguageProvider';
import { formatCount } from '../../i18n/numbers';
import { pickText } from '../../i18n/language';
import type { MindMapNode } from '../../model/records';
import { exportMindMapJson } from '../outline/outlineActions';
import { useReportSavedFile } from '../savedFileNotice';
import { ToolButton } from '../../ui/workspaceControls';
import { mindMapToOutlineText } from './mapToText';

/** The most nodes the canvas is asked to draw. */
export const MIND_MAP_DRAW_LIMIT = 1000;

export const tooLargeToDraw = (items: readonly MindMapNode[]) => items.length > MIND_MAP_DRAW_LIMIT;

interface LargeMapOutlineProps {
  novelName: string;
  items: MindMapNode[];
  onGenerateText: () => void;
}

export function LargeMapOutline({ novelName, items, onGenerateText }: LargeMapOutlineProps) {
  const { language, locale } = useI18n();
  const reportSaved = useReportSavedFile();
  const text = useMemo(() => mindMapToOutlineText(items, language), [items, language]);
  const count = formatCount(items.length, locale);
  const limit = formatCount(MIND_MAP_DRAW_LIMIT, locale);
  return (
    <section className="flex min-h-[520px] flex-col gap-3 rounded-2xl border border-stone-200 bg-white p-4" data-map-too-large="">
      <p role="status" className="rounded-xl bg-amber-50 px-3 py-2 text-sm text-amber-800">
        {pickText(
          `这张思维导图有 ${count} 个节点，超过画布能流畅显示的 ${limit} 个，这里按文字大纲显示（只读）。可以先生成文字大纲、删减后再生成思维导图。`,
          `This mind map has ${count} nodes, more than the ${limit} the canvas can draw smoothly, so it is shown as its text outline (read-only). Create a text outline from it, shorten it, and create the map again.`,
          language,
        )}
      </p>
      <div className="flex flex-wrap gap-2">
        <ToolButton icon={FileText} onClick={onGenerateText}>
          {pickText('生成文字大纲', 'Create text outline', language)}
        </ToolButton>
        <ToolButton onClick={() => void exportMindMapJson(novelName, items).then((result) => result && reportSaved(result))}>JSON</ToolButton>
      </div>
      <pre
        className="min-h-[360px] flex-1 overflow-auto whitespace-pre-wrap break-words rounded-xl border border-stone-200 bg-cream/30 p-4 font-mono text-sm leading-7 text-ink"
        aria-label={pickText('思维导图的文字大纲', 'The mind map as a text outline', language)}
        tabIndex={0}
      >
        {text}
      </pre>
    </section>
  );
}
