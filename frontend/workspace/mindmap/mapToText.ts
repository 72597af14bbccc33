// Mind map → text outline, written so that reading it back gives the same tree: a node with children,
// and a top-level node, is a Markdown heading whose level is its depth; a leaf right under the last
// heading is a "- " item, as outlines are usually written. A detail line that would read as a heading
// or an item gets a backslash in front (textToMap.ts takes it off), and a detail's blank lines are
// left out, since a blank line ends the node in the text.
import { pickText, type InterfaceLanguage } from '../../i18n/language';
import type { MindMapNode } from '../../model/records';
import { escapeOutlineLine } from './textToMap';
import { mindMapForest, preorder, type TreeEntry } from './tree';

function detailLines(node: MindMapNode, indent: string): string[] {
  return String(node.detail ?? '')
    .split(/\r?\n/)
    .map((line) => line.trim())
    .filter((line) => line !== '')
    .map((line) => indent + escapeOutlineLine(line));
}

export function mindMapToOutlineText(nodes: readonly MindMapNode[], language: InterfaceLanguage): string {
  if (nodes.length === 0) return '';
  const untitled = pickText('未命名节点', 'Untitled node', language);
  const forest = mindMapForest(nodes);
  const parentOf = new Map<TreeEntry, TreeEntry>();
  for (const entry of preorder(forest)) for (const child of entry.children) parentOf.set(child, entry);

  const lines: string[] = [];
  let lastHeading: TreeEntry | null = null;
  let inList = false;
  for (const entry of preorder(forest)) {
    const title = String(entry.node.title ?? '').replace(/\s+/g, ' ').trim() || untitled;
    // An item's depth is read as one below the last heading: only that heading's own leaves can be items.
    const item = entry.children.length === 0 && (lastHeading === null ? entry.depth === 0 : parentOf.get(entry) === lastHeading);
    if (item) {
      lines.push(`- ${title}`, ...detailLines(entry.node, '  '));
      inList = true;
      continue;
    }
    if (inList) lines.push('');
    inList = false;
    lines.push(`${'#'.repeat(Math.min(6, entry.depth + 1))} ${title}`, ...detailLines(entry.node, ''), '');
    lastHeading = entry;
  }
  return lines.join('\n').trim();
}
