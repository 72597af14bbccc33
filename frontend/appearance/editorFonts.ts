// The six editor fonts. The choice is a device preference and changes only how text is shown.
import { useSyncExternalStore } from 'react';
import type { MessageKey } from '../i18n/translate';

export type EditorFontId = 'system' | 'source-serif' | 'wenkai' | 'source-sans' | 'kai' | 'fangsong';

export interface EditorFont {
  id: EditorFontId;
  fontFamily: string;
  labelKey: MessageKey;
  descriptionKey: MessageKey;
}

export const editorFontStorageKey = 'tamsel-editor-font-v1';
export const editorFontChangedEvent = 'tamsel-editor-font-changed';

/** The family under which the bundled KaiTi-style screen font is declared. */
export const WENKAI_FONT_FAMILY = 'LXGW WenKai Screen';

export const editorFonts: readonly EditorFont[] = [
  {
    id: 'system',
    fontFamily:
      "ui-sans-serif, system-ui, -apple-system, BlinkMacSystemFont, 'PingFang SC', 'Microsoft YaHei', 'Segoe UI', sans-serif",
    labelKey: 'settings.fontSystem',
    descriptionKey: 'settings.fontSystemDescription',
  },
  {
    id: 'source-serif',
    fontFamily: "'Noto Serif SC', 'Source Han Serif SC', 'Songti SC', 'SimSun', serif",
    labelKey: 'settings.fontSourceSerif',
    descriptionKey: 'settings.fontSourceSerifDescription',
  },
  {
    id: 'wenkai',
    fontFamily: `'${WENKAI_FONT_FAMILY}', 'Kaiti SC', 'STKaiti', 'KaiTi', serif`,
    labelKey: 'settings.fontWenkai',
    descriptionKey: 'settings.fontWenkaiDescription',
  },
  {
    id: 'source-sans',
    fontFamily: "'Noto Sans SC', 'Source Han Sans SC', 'PingFang SC', 'Microsoft YaHei', sans-serif",
    labelKey: 'settings.fontSourceSans',
    descriptionKey: 'settings.fontSourceSansDescription',
  },
  {
    id: 'kai',
    fontFamily: "'Kaiti SC', 'STKaiti', 'KaiTi', 'KaiTi_GB2312', serif",
    labelKey: 'settings.fontKai',
    descriptionKey: 'settings.fontKaiDescription',
  },
  {
    id: 'fangsong',
    fontFamily: "'FangSong', 'STFangsong', 'FangSong_GB2312', serif",
    labelKey: 'settings.fontFangsong',
    descriptionKey: 'settings.fontFangsongDescription',
  },
];

export function normalizeEditorFontId(value: unknown): EditorFontId {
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
export function subscribeEditorFont(listener: () => void): () => void {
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
