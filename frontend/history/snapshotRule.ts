// When a chapter save keeps the text before it as an automatic version.
import { computeContentSignature, isBlank, plainText, removeWhitespace } from '../model/text';

const AUTOMATIC_SNAPSHOT_INTERVAL_MS = 300_000;
const SHRINK_MINIMUM = 20;
const SHRINK_SHARE = 0.1;

/** The chapter's last snapshot taken in this page. */
export interface LastSnapshot {
  signature: string;
  timeMs: number;
}

export interface AutomaticSnapshotQuestion {
  oldHtml: string;
  newHtml: string;
  last: LastSnapshot | undefined;
  nowMs: number;
}

function nonWhitespaceLength(html: string): number {
  return removeWhitespace(plainText(html)).length;
}

/** A deletion of at least max(20, ceil(10 %)) of the old non-whitespace characters. */
function isShrink(oldHtml: string, newHtml: string): boolean {
  const before = nonWhitespaceLength(oldHtml);
  const threshold = Math.max(SHRINK_MINIMUM, Math.ceil(before * SHRINK_SHARE));
  return before - nonWhitespaceLength(newHtml) >= threshold;
}

/**
 * Due on the first change of a chapter in this page, five minutes after its last snapshot, or at once
 * on a large deletion; never for a blank old text, an unchanged text, or a text just kept. A clock set
 * back since the last snapshot tells nothing of the time gone by: the snapshot is due, so that versions
 * do not stop until the clock has caught up.
 */
export function automaticSnapshotDue({ oldHtml, newHtml, last, nowMs }: AutomaticSnapshotQuestion): boolean {
  if (isBlank(plainText(oldHtml)) || oldHtml === newHtml) return false;
  if (last && last.signature === computeContentSignature(oldHtml)) return false;
  const elapsed = last ? nowMs - last.timeMs : Number.POSITIVE_INFINITY;
  const due = elapsed < 0 || elapsed >= AUTOMATIC_SNAPSHOT_INTERVAL_MS;
  return due || isShrink(oldHtml, newHtml);
}
