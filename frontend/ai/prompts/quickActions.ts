// The assistant's nine quick actions: seven work on the chapter, two edit the selected text.
import type { InterfaceLanguage } from '../../i18n/language';
import { promptTexts, type QuickActionId } from './promptTexts';

export type DraftKind = 'outline' | 'characters' | 'plotCards';

export interface AssistantQuickAction {
  id: QuickActionId;
  icon: string;
  label: string;
  request: string;
  scope: 'chapter' | 'selection';
  /** The draft lists the reply must carry. */
  artifactKinds?: DraftKind[];
}

const rows: readonly Omit<AssistantQuickAction, 'label' | 'request'>[] = [
  { id: 'plot', icon: '✨', scope: 'chapter', artifactKinds: ['plotCards'] },
  { id: 'next', icon: '🧠', scope: 'chapter', artifactKinds: ['outline', 'plotCards'] },
  { id: 'character', icon: '👤', scope: 'chapter', artifactKinds: ['characters'] },
  { id: 'continue', icon: '✍️', scope: 'chapter' },
  { id: 'twist', icon: '🎭', scope: 'chapter', artifactKinds: ['plotCards'] },
  { id: 'feedback', icon: '💬', scope: 'chapter' },
  { id: 'rescue', icon: '🚑', scope: 'chapter', artifactKinds: ['plotCards'] },
  { id: 'polish', icon: '🌿', scope: 'selection' },
  { id: 'optimize', icon: '✨', scope: 'selection' },
];

export function getQuickActions(language?: InterfaceLanguage): AssistantQuickAction[] {
  const texts = promptTexts(language).quickActions;
  return rows.map((row) => ({
    ...row,
    ...(row.artifactKinds ? { artifactKinds: [...row.artifactKinds] } : {}),
    label: texts[row.id].label,
    request: texts[row.id].request,
  }));
}
