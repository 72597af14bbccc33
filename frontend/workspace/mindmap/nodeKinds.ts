// The five kinds of mind-map node: their labels and colours, and the kind a title suggests.
import { pickText, type InterfaceLanguage } from '../../i18n/language';
import type { MindMapNodeKind } from '../../library/records';

interface KindStyle {
  chinese: string;
  english: string;
  fill: string;
  border: string;
  text: string;
}

export const nodeKindStyles: Record<MindMapNodeKind, KindStyle> = {
  main: { chinese: '主线', english: 'Main', fill: '#fff4b8', border: '#f3d45d', text: '#775c00' },
  branch: { chinese: '支线', english: 'Branch', fill: '#eaf7ee', border: '#a9d7b4', text: '#386b47' },
  foreshadow: { chinese: '伏笔', english: 'Setup', fill: '#eef3ff', border: '#b9c9f4', text: '#536a9b' },
  turn: { chinese: '转折', english: 'Turn', fill: '#fff0e8', border: '#efbda3', text: '#995f42' },
  ending: { chinese: '结局', english: 'Ending', fill: '#f4ecfb', border: '#cfb6e4', text: '#77528f' },
};

export const nodeKinds = Object.keys(nodeKindStyles) as MindMapNodeKind[];

/** A missing or unknown kind is shown as main. */
export function shownKind(kind: unknown): MindMapNodeKind {
  return typeof kind === 'string' && kind in nodeKindStyles ? (kind as MindMapNodeKind) : 'main';
}

export function nodeKindLabel(kind: unknown, language: InterfaceLanguage): string {
  const style = nodeKindStyles[shownKind(kind)];
  return pickText(style.chinese, style.english, language);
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
