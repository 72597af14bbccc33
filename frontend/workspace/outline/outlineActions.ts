// The outline tab's operations on the text outline and the mind map; each result replaces the
// other form only after the writer agrees.
import { getInterfaceLanguage, pickText } from '../../i18n/language';
import type { MindMapNode } from '../../model/records';
import { useLibraryStore } from '../../store';
import { alertDialog, confirmDialog } from '../../ui/appDialogs';
import { contentTypes, saveExportText, type SaveResult } from '../../export';
import { newMindMapNode } from '../mindmap/edits';
import { exportFileBaseName } from '../mindmap/fileName';
import { mindMapJson } from '../mindmap/mapFiles';
import { mindMapToOutlineText } from '../mindmap/mapToText';
import { readOutlineFile } from '../mindmap/outlineFile';
import { outlineTextToMindMap } from '../mindmap/textToMap';
import { writeCreativeData } from '../workspaceData';

export type OutlineView = 'text' | 'map';

const current = () => useLibraryStore.getState();
const hasText = (text: string) => text.trim() !== '';

export async function importOutlineFile(file: File): Promise<void> {
  const result = await readOutlineFile(file, getInterfaceLanguage());
  if ('message' in result) return alertDialog(result.message);
  if (hasText(current().creativeData.outlineText)) {
    const ok = await confirmDialog(
      pickText(
        `导入“${file.name}”会替换当前文字大纲，但不会改变思维导图。是否继续？`,
        `Importing “${file.name}” will replace the text outline but will not change the mind map. Continue?`,
      ),
    );
    if (!ok) return;
  }
  writeCreativeData({ outlineText: result.text });
}

/** Answers the save result, or null when nothing was offered or the save failed (both told in a message). */
export async function exportOutlineText(novelName: string): Promise<SaveResult | null> {
  const text = current().creativeData.outlineText.trim();
  if (text === '') {
    await alertDialog(pickText('文字大纲还是空的。', 'The text outline is empty.'));
    return null;
  }
  try {
    const base = exportFileBaseName(novelName, pickText('当前作品', 'Current work'));
    return await saveExportText(`${base}-文字大纲.md`, text, contentTypes.markdown);
  } catch {
    await alertDialog(pickText('文字大纲导出失败，请稍后重试。', 'Could not export the text outline. Please try again.'));
    return null;
  }
}

/** Answers the save result, or null when the save failed (told in a message). */
export async function exportMindMapJson(novelName: string, nodes: readonly MindMapNode[]): Promise<SaveResult | null> {
  try {
    return await saveExportText(`${exportFileBaseName(novelName)}-思维导图.json`, mindMapJson(novelName, nodes), contentTypes.json);
  } catch {
    await alertDialog(pickText('思维导图数据导出失败，请稍后重试。', 'Could not export the mind-map data. Please try again.'));
    return null;
  }
}

/** Text → map; answers true when the map was replaced. */
export async function createMindMapFromText(): Promise<boolean> {
  const text = current().creativeData.outlineText.trim();
  if (text === '') {
    await alertDialog(pickText('请先写入或导入文字大纲。', 'Write or import a text outline first.'));
    return false;
  }
  const nodes = outlineTextToMindMap(text, getInterfaceLanguage());
  if (nodes.length === 0) {
    await alertDialog(pickText('没有识别出可以生成的情节节点，请检查大纲内容。', 'No story nodes could be recognized from this outline.'));
    return false;
  }
  if (current().creativeData.mindMapNodes.length > 0) {
    const ok = await confirmDialog(
      pickText(
        '当前思维导图已有内容。要用文字大纲重新生成并替换现有导图吗？文字大纲本身不会改变。',
        'The mind map already has content. Replace it with a new map generated from the text outline? The text outline will not change.',
      ),
    );
    if (!ok) return false;
  }
  writeCreativeData({ mindMapNodes: nodes });
  return true;
}

/** Map → text; answers true when the text outline was replaced. */
export async function createTextFromMindMap(): Promise<boolean> {
  const nodes = current().creativeData.mindMapNodes;
  if (nodes.length === 0) {
    await alertDialog(pickText('请先建立思维导图节点。', 'Add mind-map nodes first.'));
    return false;
  }
  const text = mindMapToOutlineText(nodes, getInterfaceLanguage());
  if (hasText(current().creativeData.outlineText)) {
    const ok = await confirmDialog(
      pickText(
        '这会用思维导图生成的内容替换当前文字大纲。思维导图不会改变，是否继续？',
        'This will replace the current text outline with text generated from the mind map. The map will not change. Continue?',
      ),
    );
    if (!ok) return false;
  }
  writeCreativeData({ outlineText: text });
  return true;
}

export function addMindMapNode(parentId: string | null): void {
  const { creativeData, currentChapterId } = current();
  const nodes = creativeData.mindMapNodes;
  writeCreativeData({ mindMapNodes: [...nodes, newMindMapNode(nodes, parentId, currentChapterId, getInterfaceLanguage())] });
}
