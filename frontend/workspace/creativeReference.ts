// Hands one item of the story workspace to the AI assistant through a window event.
import { pickText } from '../i18n/language';
import { CREATIVE_AI_REFERENCE_EVENT } from '../shell';
import { randomTail } from './mindmap/ids';

export type CreativeReferenceKind = 'outline' | 'character' | 'plotCard';

/** The id that stands for the whole text outline. */
export const OUTLINE_TEXT_REFERENCE_ID = 'outline-text';

function referencePrompt(kind: CreativeReferenceKind, title: string): string {
  switch (kind) {
    case 'outline':
      return pickText(
        `请帮我检查并完善大纲节点“${title}”，重点看逻辑、人物动机和后续空间。`,
        `Review and improve the outline beat “${title}”, focusing on logic, character motivation, and what it enables next.`,
      );
    case 'character':
      return pickText(`请结合当前故事，帮我检查并完善人物“${title}”的设定。`, `Use the current story to review and improve the character “${title}”.`);
    case 'plotCard':
      return pickText(
        `请把剧情卡“${title}”细化成更容易动笔的场景步骤。`,
        `Develop the plot card “${title}” into scene steps that are easier to write.`,
      );
  }
}

export function sendCreativeReference(kind: CreativeReferenceKind, id: string, title: string): void {
  const detail = {
    requestId: `creative-reference-${Date.now()}-${randomTail(5).padEnd(5, '0')}`,
    reference: { kind, id },
    prompt: referencePrompt(kind, title),
  };
  window.dispatchEvent(new CustomEvent(CREATIVE_AI_REFERENCE_EVENT, { detail }));
}

