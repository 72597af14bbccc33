// Reading a structured assistant reply. Model output is untrusted: whatever it holds, this answers
// a text and a well-formed draft and never throws.
import type { CreativeDraft } from '../../draftAdoption';
import { characterFieldNames, type CharacterFieldName } from '../../model/characterFields';
import { cutUtf16, isPlainObject, textField } from './textCuts';

export type { CreativeDraft };

export interface AssistantReply {
  answer: string;
  draft: CreativeDraft;
}

export function emptyDraft(): CreativeDraft {
  return { outline: [], characters: [], plotCards: [] };
}

export function draftHasItems(draft: CreativeDraft): boolean {
  return draft.outline.length > 0 || draft.characters.length > 0 || draft.plotCards.length > 0;
}

export function draftItemCount(draft: CreativeDraft): number {
  return draft.outline.length + draft.characters.length + draft.plotCards.length;
}

const characterLimits: Record<CharacterFieldName, number> = {
  role: 300,
  age: 100,
  identity: 300,
  appearance: 10000,
  clothingStyle: 10000,
  traits: 10000,
  motivation: 10000,
  relationships: 20000,
  notes: 20000,
};

/** The first `limit` items, each read field by field, then those without their key field dropped. */
function readList<Item>(value: unknown, limit: number, read: (item: Record<string, unknown>) => Item, keep: (item: Item) => boolean): Item[] {
  if (!Array.isArray(value)) return [];
  return value
    .slice(0, limit)
    .map((item) => read(isPlainObject(item) ? item : {}))
    .filter(keep);
}

function readDraft(value: unknown): CreativeDraft {
  const draft = isPlainObject(value) ? value : {};
  return {
    outline: readList(
      draft.outline,
      12,
      (item) => ({ title: textField(item.title, 300), detail: textField(item.detail, 20000) }),
      (item) => item.title !== '',
    ),
    characters: readList(
      draft.characters,
      8,
      (item) => {
        const character = { name: textField(item.name, 200) } as CreativeDraft['characters'][number];
        for (const field of characterFieldNames) character[field] = textField(item[field], characterLimits[field]);
        return character;
      },
      (item) => item.name !== '',
    ),
    plotCards: readList(
      draft.plotCards,
      16,
      (item) => ({ title: textField(item.title, 300), detail: textField(item.detail, 20000), completed: item.completed === true }),
      (item) => item.title !== '',
    ),
  };
}

/** The span from the first "{" to the last "}", parsed; undefined when there is none or it does not parse. */
export function parseJsonObjectSpan(text: string): unknown {
  const start = text.indexOf('{');
  const end = text.lastIndexOf('}');
  if (start === -1 || end <= start) return undefined;
  try {
    return JSON.parse(text.slice(start, end + 1)) as unknown;
  } catch {
    return undefined;
  }
}

export function removeFences(text: string): string {
  return text.replace(/```(?:json)?/gi, '').trim();
}

export function parseAssistantReply(reply: unknown): AssistantReply {
  const raw = typeof reply === 'string' ? reply : '';
  const whole = raw.trim();
  const parsed = parseJsonObjectSpan(removeFences(raw));
  if (parsed === undefined) return { answer: whole, draft: emptyDraft() };
  const object = isPlainObject(parsed) ? parsed : {};
  const answer = typeof object.answer === 'string' ? cutUtf16(object.answer.trim(), 30000) : '';
  return { answer: answer || whole, draft: readDraft(object.draft) };
}
