// Hands one item of the story workspace to the AI assistant through a window event.
import { promptTexts } from '../ai';
import { CREATIVE_AI_REFERENCE_EVENT } from '../deskContract';
import { randomTail } from '../model/itemIds';

export type CreativeReferenceKind = 'outline' | 'character' | 'plotCard';

/** The id that stands for the whole text outline. */
export const OUTLINE_TEXT_REFERENCE_ID = 'outline-text';

function referencePrompt(kind: CreativeReferenceKind, title: string): string {
  return promptTexts().workspaceReference[kind](title);
}

export function sendCreativeReference(kind: CreativeReferenceKind, id: string, title: string): void {
  const detail = {
    requestId: `creative-reference-${Date.now()}-${randomTail(5).padEnd(5, '0')}`,
    reference: { kind, id },
    prompt: referencePrompt(kind, title),
  };
  window.dispatchEvent(new CustomEvent(CREATIVE_AI_REFERENCE_EVENT, { detail }));
}

