// How the AI check of proofreading asks the AI. The composition root hands the editor the AI layer's
// request; without it the check fails with the message the other AI views give when no AI is there.
import { pickText, type InterfaceLanguage } from '../../i18n/language';
import type { ProofreadingIssue } from './proofreadingIssue';

/**
 * Paragraph texts in order, the protected words and the language → at most 80 findings without positions.
 * When `signal` aborts, the request is abandoned and the promise rejects.
 */
export type RunAiProofreading = (
  paragraphs: readonly string[],
  protectedWords: readonly string[],
  language: InterfaceLanguage,
  signal?: AbortSignal,
) => Promise<ProofreadingIssue[]>;

export const aiProofreadingUnavailable: RunAiProofreading = async () => {
  throw new Error(pickText('此版本暂不支持 AI 校对，请等待后续更新。', 'AI proofreading is not available in this version yet.'));
};
