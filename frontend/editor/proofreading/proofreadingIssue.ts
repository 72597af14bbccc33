// One proofreading finding, where it sits in the document, and which findings are shown.
import type { EditorParagraph } from './collectParagraphs';

type IssueConfidence = 'high' | 'medium';
type IssueSource = 'local' | 'ai';

export interface ProofreadingIssue {
  /** The number of its `EditorParagraph`, from 1. */
  paragraph: number;
  original: string;
  suggestion: string;
  reason: string;
  confidence: IssueConfidence;
  source: IssueSource;
  /** Local findings: where `original` starts in the paragraph's text. */
  offset?: number;
}

export interface LocatedIssue extends ProofreadingIssue {
  id: string;
  /** The document range `original` covers (`to` excluded). */
  from: number;
  to: number;
}

/** The key under which the writer ignores a finding. */
export function issueKey(issue: LocatedIssue): string {
  return [issue.paragraph, issue.from, issue.original, issue.suggestion].join(':');
}

/**
 * Places each finding in its paragraph: at its offset, or at the first occurrence of its text after
 * the previous finding of the same paragraph and text (so repeated reports take successive places).
 */
export function locateIssues(paragraphs: readonly EditorParagraph[], issues: readonly ProofreadingIssue[]): LocatedIssue[] {
  const byNumber = new Map(paragraphs.map((paragraph) => [paragraph.paragraph, paragraph]));
  const searchFrom = new Map<string, number>();
  const located: LocatedIssue[] = [];
  issues.forEach((issue, index) => {
    const paragraph = byNumber.get(issue.paragraph);
    if (!paragraph || issue.original === '') return;
    const key = `${issue.paragraph}\u0000${issue.original}`;
    const start = typeof issue.offset === 'number' ? issue.offset : paragraph.text.indexOf(issue.original, searchFrom.get(key) ?? 0);
    if (start < 0 || paragraph.text.slice(start, start + issue.original.length) !== issue.original) return;
    searchFrom.set(key, start + issue.original.length);
    const first = paragraph.positions[start];
    const last = paragraph.positions[start + issue.original.length - 1];
    if (first === undefined || last === undefined) return;
    const from = first;
    const to = last + 1;
    located.push({ ...issue, from, to, id: [issue.source, issue.paragraph, from, to, index].join('-') });
  });
  return located;
}

/**
 * Local findings, then AI ones, without the ignored; one per range (an AI finding takes the place of an
 * earlier one of the same range); ordered by start, then end.
 */
export function visibleIssues(local: readonly LocatedIssue[], ai: readonly LocatedIssue[], ignored: ReadonlySet<string>): LocatedIssue[] {
  const byRange = new Map<string, LocatedIssue>();
  for (const issue of [...local, ...ai]) {
    if (ignored.has(issueKey(issue))) continue;
    const range = `${issue.from}:${issue.to}`;
    if (!byRange.has(range) || issue.source === 'ai') byRange.set(range, issue);
  }
  return [...byRange.values()].sort((a, b) => a.from - b.from || a.to - b.to);
}
