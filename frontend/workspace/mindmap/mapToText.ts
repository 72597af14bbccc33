// Mind map → text outline: one Markdown heading per node, its level the node's depth in the tree.
import { pickText, type InterfaceLanguage } from '../../i18n/language';
import type { MindMapNode } from '../../model/records';
import { mindMapForest, preorder } from './tree';

export function mindMapToOutlineText(nodes: readonly MindMapNode[], language: InterfaceLanguage): string {
  if (nodes.length === 0) return '';
  const untitled = pickText('未命名节点', 'Untitled node', language);
  const lines: string[] = [];
  for (const { node, depth } of preorder(mindMapForest(nodes))) {
    const title = String(node.title ?? '').trim() || untitled;
    const detail = String(node.detail ?? '').trim();
    lines.push(`${'#'.repeat(Math.min(6, depth + 1))} ${title}`);
    if (detail !== '') lines.push(detail);
    lines.push('');
  }
  return lines.join('\n').trim();
}
