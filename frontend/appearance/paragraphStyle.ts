// How body paragraphs are shown; one per-novel flag, named differently in each interface language.
import type { InterfaceLanguage } from '../i18n/language';

export type ParagraphStyle = 'web' | 'manuscript';

export function paragraphStyleFromIndent(indent: boolean): ParagraphStyle {
  return indent ? 'manuscript' : 'web';
}

export function indentFromParagraphStyle(style: ParagraphStyle): boolean {
  return style === 'manuscript';
}

/** The class of the editor's wrapper; the Chinese interface without indent needs none. */
export function paragraphClassName(language: InterfaceLanguage, indent: boolean): string {
  if (language === 'en') return indent ? 'tamsel-paragraph-style-manuscript' : 'tamsel-paragraph-style-web';
  return indent ? 'tamsel-paragraph-indent' : '';
}
