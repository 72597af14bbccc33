// The assistant's conversations, one per chapter, kept in page memory only: shared by every showing
// of the panel and gone at a reload.
import type { CreativeDraft } from '../prompts/assistantReply';

export interface AssistantMessage {
  id: string;
  role: 'user' | 'assistant';
  content: string;
  label: string;
  /** An assistant turn's structured draft, only when it has items. */
  artifact?: CreativeDraft;
}

const conversations = new Map<string, AssistantMessage[]>();

export function getConversation(chapterId: string | null): AssistantMessage[] {
  return chapterId === null ? [] : (conversations.get(chapterId) ?? []);
}

export function setConversation(chapterId: string | null, messages: AssistantMessage[]): void {
  if (chapterId === null) return;
  if (messages.length === 0) conversations.delete(chapterId);
  else conversations.set(chapterId, messages);
}

export function makeMessage(role: AssistantMessage['role'], content: string, label: string, artifact?: CreativeDraft): AssistantMessage {
  const message: AssistantMessage = { id: `${role}-${Date.now()}-${Math.random().toString(36).slice(2, 8)}`, role, content, label };
  if (artifact) message.artifact = artifact;
  return message;
}
