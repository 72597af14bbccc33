// The six editor fonts. The choice is a device preference and changes only how text is shown.
import { useSyncExternalStore } from 'react';
import type { MessageKey } from '../i18n/translate';

export type EditorFontId = 'system' | 'source-serif' | 'wenkai' | 'source-sans' | 'kai' | 'fangsong';

export interface EditorFont {
  id: EditorFontId;
  fontFamily: string;
  labelKey: MessageKey;
  descriptionKey: MessageKey;
  /**
   * The system's families of this choice, first choice first (Windows, macOS and Linux names); when
   * none is installed, the font the page bundles draws it. Empty for the system's own default and
   * for the bundled KaiTi-style font.
   */
  systemFamilies: readonly string[];
}

const editorFontStorageKey = 'tamsel-editor-font-v1';
const editorFontChangedEvent = 'tamsel-editor-font-changed';

/** The family under which the bundled KaiTi-style screen font is declared. */
const WENKAI_FONT_FAMILY = 'LXGW WenKai Screen';
/** The bundled serif and sans-serif fonts (styles/fonts.css). */
const BUNDLED_SERIF_FAMILY = 'Noto Serif SC';
const BUNDLED_SANS_FAMILY = 'Noto Sans SC';

/** A CSS font-family list: the named families quoted, the generic family last. */
const familyList = (families: readonly string[], generic: string) => [...families.map((family) => `'${family}'`), generic].join(', ');

const SYSTEM_DEFAULT = "ui-sans-serif, system-ui, -apple-system, BlinkMacSystemFont, 'PingFang SC', 'Microsoft YaHei', 'Segoe UI'";
const SERIF_FAMILIES = ['Noto Serif CJK SC', 'Source Han Serif SC', 'Source Han Serif CN', 'Songti SC', 'SimSun'];
const SANS_FAMILIES = ['Noto Sans CJK SC', 'Source Han Sans SC', 'Source Han Sans CN', 'PingFang SC', 'Microsoft YaHei'];
const KAI_FAMILIES = ['Kaiti SC', 'STKaiti', 'KaiTi', 'KaiTi_GB2312', 'AR PL UKai CN', 'AR PL KaitiM GB', 'LXGW WenKai'];
const FANGSONG_FAMILIES = ['FangSong', 'STFangsong', 'FangSong_GB2312', 'FandolFang'];

/**
 * Every list ends in a font the page bundles before its generic family, so Chinese text shows
 * even where the system has no Chinese font at all; the system's own families come first.
 */
export const editorFonts: readonly EditorFont[] = [
  {
    id: 'system',
    fontFamily: `${SYSTEM_DEFAULT}, ${familyList(['Noto Sans CJK SC', 'Source Han Sans SC', BUNDLED_SANS_FAMILY], 'sans-serif')}`,
    labelKey: 'settings.fontSystem',
    descriptionKey: 'settings.fontSystemDescription',
    systemFamilies: [],
  },
  {
    id: 'source-serif',
    fontFamily: familyList([...SERIF_FAMILIES, BUNDLED_SERIF_FAMILY], 'serif'),
    labelKey: 'settings.fontSourceSerif',
    descriptionKey: 'settings.fontSourceSerifDescription',
    systemFamilies: SERIF_FAMILIES,
  },
  {
    id: 'wenkai',
    fontFamily: familyList([WENKAI_FONT_FAMILY, 'Kaiti SC', 'STKaiti', 'KaiTi'], 'serif'),
    labelKey: 'settings.fontWenkai',
    descriptionKey: 'settings.fontWenkaiDescription',
    systemFamilies: [],
  },
  {
    id: 'source-sans',
    fontFamily: familyList([...SANS_FAMILIES, BUNDLED_SANS_FAMILY], 'sans-serif'),
    labelKey: 'settings.fontSourceSans',
    descriptionKey: 'settings.fontSourceSansDescription',
    systemFamilies: SANS_FAMILIES,
  },
  {
    id: 'kai',
    fontFamily: familyList([...KAI_FAMILIES, WENKAI_FONT_FAMILY], 'serif'),
    labelKey: 'settings.fontKai',
    descriptionKey: 'settings.fontKaiDescription',
    systemFamilies: KAI_FAMILIES,
  },
  {
    id: 'fangsong',
    fontFamily: familyList([...FANGSONG_FAMILIES, BUNDLED_SERIF_FAMILY], 'serif'),
    labelKey: 'settings.fontFangsong',
    descriptionKey: 'settings.fontFangsongDescription',
    systemFamilies: FANGSONG_FAMILIES,
  },
];

function normalizeEditorFontId(value: unknown): EditorFontId {
  return editorFonts.some((font) => font.id === value) ? (value as EditorFontId) : 'system';
}

// The choice made during this run, so it still shows when the storage refuses to keep it.
let lastSetFontId: EditorFontId | null = null;

export function readEditorFontId(): EditorFontId {
  if (typeof window === 'undefined') return 'system';
  try {
    const stored = window.localStorage.getItem(editorFontStorageKey);
    if (stored === null) return lastSetFontId ?? 'system';
    return normalizeEditorFontId(stored);
  } catch {
    return lastSetFontId ?? 'system';
  }
}

export function setEditorFont(id: string): void {
  if (typeof window === 'undefined') return;
  const fontId = normalizeEditorFontId(id);
  lastSetFontId = fontId;
  try {
    window.localStorage.setItem(editorFontStorageKey, fontId);
  } catch {
    // ignored on purpose: the font still applies for this run
  }
  window.dispatchEvent(new CustomEvent<EditorFontId>(editorFontChangedEvent, { detail: fontId }));
}

export function getEditorFont(id: string): EditorFont {
  return editorFonts.find((font) => font.id === id) ?? (editorFonts[0] as EditorFont);
}

/** Calls the listener on every change, including one made by another page of this origin. */
function subscribeEditorFont(listener: () => void): () => void {
  if (typeof window === 'undefined') return () => {};
  const onStorage = (event: StorageEvent) => {
    if (event.key === editorFontStorageKey) listener();
  };
  window.addEventListener(editorFontChangedEvent, listener);
  window.addEventListener('storage', onStorage);
  return () => {
    window.removeEventListener(editorFontChangedEvent, listener);
    window.removeEventListener('storage', onStorage);
  };
}

export function useEditorFontId(): EditorFontId {
  return useSyncExternalStore(subscribeEditorFont, readEditorFontId, () => 'system');
}
