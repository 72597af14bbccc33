// Chapter fields that the AI features own; the chapter record carries them (records.ts).

/** One beat of a chapter's story memory (at most 6 per chapter). */
export interface StoryMemoryBeat {
  title: string;
  detail: string;
}

/** A character event of a chapter's story memory (at most 8 per chapter). */
export interface EventCard {
  character: string;
  event: string;
  type: string;
  impact: string;
}

export interface ReviewDimension {
  name: string;
  score: number;
  maxScore: number;
  comment: string;
}

export interface PlatformFit {
  platform: string;
  score: number;
  fit: string;
  reason: string;
  advice: string;
}

/** The latest AI chapter review of a chapter. */
export interface ChapterReview {
  totalScore: number;
  oneLine: string;
  dimensions?: ReviewDimension[];
  strengths?: string[];
  improvements?: { title: string; suggestion: string }[];
  platformFits?: PlatformFit[];
  nextStep?: string;
  contentSignature?: string;
  createdAt?: string;
  publishingPreparation?: unknown;
  [key: string]: unknown;
}

export type AiHistoryKind =
  | 'review'
  | 'publishing'
  | 'plot'
  | 'next'
  | 'character'
  | 'continue'
  | 'twist'
  | 'feedback'
  | 'rescue'
  | 'polish'
  | 'optimize'
  | 'question';

/** An earlier AI output kept with its chapter (at most 50, newest first). */
export interface AiHistoryEntry {
  id: string;
  kind: AiHistoryKind;
  label: string;
  content: string;
  contentSignature: string;
  createdAt: string;
  review?: ChapterReview;
}
