// What reading a manuscript file yields: its blocks, and the preview of the work they make.

/** The language of the import's messages: English under the English interface, Chinese otherwise. */
export type ImportLanguage = 'zh' | 'en';

export type ManuscriptFormat = 'txt' | 'docx';

/** One paragraph-level piece of the file, in file order. */
export interface ManuscriptBlock {
  /** The block's plain text as read: a line of a text file, the text content of a Word element. */
  text: string;
  /** The block as editor HTML; empty for a blank block. */
  html: string;
  /** 1 to 6 for a Word heading; null for text lines and other elements. */
  headingLevel: number | null;
}

export interface ImportPreviewVolume {
  /** import-volume-N, N its number among all recognised volumes. */
  id: string;
  title: string;
  /** 0, 1, 2 … among the volumes kept. */
  position: number;
}

export interface ImportPreviewChapter {
  /** import-chapter-N, in file order. */
  id: string;
  title: string;
  /** Editor HTML: the html of its blocks joined without separators. */
  content: string;
  volumeId: string | null;
  included: boolean;
  characterCount: number;
}

export interface ImportPreview {
  name: string;
  sourceFileName: string;
  format: ManuscriptFormat;
  volumes: ImportPreviewVolume[];
  chapters: ImportPreviewChapter[];
  warnings: string[];
}

export const IMPORT_LIMITS = {
  fileBytes: 20 * 1024 * 1024,
  volumeHeading: 80,
  chapterHeading: 100,
  title: 60,
  /** A title recognised only by the blank line after it. */
  titleBeforeBlank: 30,
  /** Headings this many blocks after the first text still make it the title. */
  titleHeadingDistance: 6,
  section: 180_000,
  chapters: 1200,
  workName: 100,
  excerpt: 180,
} as const;

/** Refusals whose message is meant for the writer as it stands. */
export class ManuscriptError extends Error {
  override name = 'ManuscriptError';
}
