// The AI check of proofreading: every non-blank paragraph, numbered, with the book's protected terms;
// the reply becomes findings that the editor places in the document.
import { getInterfaceLanguage, type InterfaceLanguage } from '../i18n/language';
import type { ProofreadingIssue } from '../editor';
import { requestAi } from './aiRequest';
import { aiErrorMessage } from './aiErrors';
import { promptTexts } from './prompts/promptTexts';
import { cutUtf16, isPlainObject } from './prompts/textCuts';

const MAX_ISSUES = 80;
const TEXT_LIMIT = 120;
const REASON_LIMIT = 240;
const DEFAULT_REASON = '结合上下文发现可能的错别字';

const proofreadingReplyText = {
  noJson: 'AI 校对结果格式不正确，请重新检查。',
  unparsable: 'AI 校对结果无法读取，请重新检查。',
};

export function buildProofreadingPrompt(paragraphs: readonly string[], terms: readonly string[], language: InterfaceLanguage = getInterfaceLanguage()): string {
  const texts = promptTexts(language).proofreading;
  const block = paragraphs.map((text, index) => `<P${index + 1}>${text}</P${index + 1}>`).join('\n');
  return [
    texts.opening,
    '',
    texts.termsLine(terms.length > 0 ? terms.join('、') : texts.noTerms),
    '',
    texts.jsonOnly,
    texts.example,
    '',
    texts.rulesHeader,
    ...texts.rules,
    '',
    texts.textHeader,
    block,
  ].join('\n');
}

function trimmedText(value: unknown): string {
  return typeof value === 'string' ? value.trim() : '';
}

/** Model findings, guarded: malformed elements are skipped, never guessed at. */
export function parseProofreadingReply(reply: unknown): ProofreadingIssue[] {
  const text = (typeof reply === 'string' ? reply : '')
    .trim()
    .replace(/^```(?:json)?\s*/i, '')
    .replace(/\s*```$/, '')
    .trim();
  const start = text.indexOf('{');
  const end = text.lastIndexOf('}');
  if (start === -1 || end <= start) throw new Error(proofreadingReplyText.noJson);
  let parsed: unknown;
  try {
    parsed = JSON.parse(text.slice(start, end + 1));
  } catch {
    throw new Error(proofreadingReplyText.unparsable);
  }
  const list = isPlainObject(parsed) && Array.isArray(parsed.issues) ? parsed.issues.slice(0, MAX_ISSUES) : [];
  const issues: ProofreadingIssue[] = [];
  for (const element of list) {
    if (!isPlainObject(element)) continue;
    const paragraph = typeof element.paragraph === 'string' && element.paragraph.trim() === '' ? NaN : Number(element.paragraph);
    const original = trimmedText(element.original);
    const suggestion = trimmedText(element.suggestion);
    // A cut finding would replace the wrong text: one that is too long is left out instead.
    if (original.length > TEXT_LIMIT || suggestion.length > TEXT_LIMIT) continue;
    if (!Number.isInteger(paragraph) || paragraph < 1 || original === '' || suggestion === '' || original === suggestion) continue;
    issues.push({
      paragraph,
      original,
      suggestion,
      reason: cutUtf16(trimmedText(element.reason), REASON_LIMIT) || DEFAULT_REASON,
      confidence: element.confidence === 'high' ? 'high' : 'medium',
      source: 'ai',
    });
  }
  return issues;
}

export async function requestAiProofreading(
  paragraphs: readonly string[],
  terms: readonly string[],
  language: InterfaceLanguage,
  signal?: AbortSignal,
): Promise<ProofreadingIssue[]> {
  let reply: string;
  try {
    reply = await requestAi(buildProofreadingPrompt(paragraphs, terms, language), 'automatic', 'general', signal);
  } catch (failure) {
    // The host answers a plain text; the panel shows an error's own message.
    throw failure instanceof Error ? failure : new Error(aiErrorMessage(failure, ''));
  }
  return parseProofreadingReply(reply);
}
