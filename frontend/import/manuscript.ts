// What reading a manuscript file yields: its blocks, and the preview of the work they make.

/** The language of the import's messages: English under the English interface, Chinese otherwise. */
export type ImportLanguage = 'zh' | 'en';

export type ManuscriptFormat = 'txt' | 'md' | 'docx';

/** One paragraph-level piece of the file, in file order. */
export interface ManuscriptBlock {
  /** The block's plain text as read: a line of a text file, the text content of a Word element. */
  text: string;
  /** The block as editor HTML; empty for a blank block. */
  html: string;
  /** 1 to 6 for a Word or Markdown heading; null for text lines and other elements. */
  headingLevel: number | null;
  /** A Word paragraph in the built-in Title style: the work's title. */
  isTitle?: boolean;
  /**
   * The Word notes the block refers to, as editor HTML, in the order of their references; each
   * reference stands in `html` as one U+0000 (a character no Word text holds).
   */
  notes?: string[];
}

/** A file as read, before recognition; the preview is recognised from it again when the writer changes how. */
export interface ReadManuscript {
  fileName: string;
  format: ManuscriptFormat;
  blocks: ManuscriptBlock[];
  /** What reading found that the writer should know: the decoder's, shown first. */
  readingNotices: string[];
  /** The Word reader's, shown last. */
  wordNotices: string[];
}

/** How the writer asked the preview to be recognised. */
export interface RecognitionChoices {
  /** Lines that end mid-sentence join the next line; undefined: as the file's layout suggests. */
  joinWrappedLines?: boolean;
}

/** A chapter of the book, or the table of contents or front matter it stands behind. */
export type PreviewChapterKind = 'chapter' | 'contents' | 'frontMatter';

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
  kind: PreviewChapterKind;
}

export interface ImportPreview {
  name: string;
  sourceFileName: string;
  format: ManuscriptFormat;
  volumes: ImportPreviewVolume[];
  chapters: ImportPreviewChapter[];
  warnings: string[];
  /** The author the title line or the front matter names, for the writer to see. */
  author: string | null;
  /**
   * Whether the lines of a text file that end mid-sentence were joined into paragraphs; null for
   * a Word or Markdown file, whose paragraphs are its own.
   */
  joinedWrappedLines: boolean | null;
  /** Whether most of the text file's lines looked wrapped at one width (joining is then chosen). */
  wrappedLinesFound: boolean;
}

export const IMPORT_LIMITS = {
  fileBytes: 20 * 1024 * 1024,
  volumeHeading: 80,
  chapterHeading: 100,
  /** A text line longer than this is a sentence, whatever its first words; a styled heading may be longer. */
  textHeading: 40,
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
