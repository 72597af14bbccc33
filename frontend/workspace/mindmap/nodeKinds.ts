// The five kinds of mind-map node: their labels and colours, and the kind a title suggests.
import { pickText, type InterfaceLanguage } from '../../i18n/language';
import type { MindMapNodeKind } from '../../model/records';

const kindLabels: Record<MindMapNodeKind, [chinese: string, english: string]> = {
  main: ['主线', 'Main'],
  branch: ['支线', 'Branch'],
  foreshadow: ['伏笔', 'Setup'],
  turn: ['转折', 'Turn'],
  ending: ['结局', 'Ending'],
};

export const nodeKinds = Object.keys(kindLabels) as MindMapNodeKind[];

/** A missing or unknown kind is shown as main. */
export function shownKind(kind: unknown): MindMapNodeKind {
  return typeof kind === 'string' && kind in kindLabels ? (kind as MindMapNodeKind) : 'main';
}

export function nodeKindLabel(kind: unknown, language: InterfaceLanguage): string {
  return pickText(...kindLabels[shownKind(kind)], language);
}

/** The kind's fill, border and label colour, from the map's palette of the theme (mindMap.css). */
export function nodeKindColours(kind: MindMapNodeKind): { fill: string; border: string; text: string } {
  return { fill: `var(--map-${kind}-fill)`, border: `var(--map-${kind}-border)`, text: `var(--map-${kind}-text)` };
}

const kindWords: [MindMapNodeKind, string[]][] = [
  ['ending', ['结局', '结尾', '终章', '收束', 'ending', 'finale', 'resolution']],
  ['turn', ['转折', '反转', '冲突', '危机', 'turn', 'twist', 'conflict', 'crisis']],
  ['foreshadow', ['伏笔', '线索', '暗示', '悬念', 'setup', 'clue', 'foreshadow']],
];

/** The first kind whose words occur anywhere in the lower-cased title; else branch below the top level, main on it. */
export function kindForTitle(title: string, depth: number): MindMapNodeKind {
  const lower = title.toLowerCase();
  for (const [kind, words] of kindWords) if (words.some((word) => lower.includes(word))) return kind;
  return depth >= 1 ? 'branch' : 'main';
}
