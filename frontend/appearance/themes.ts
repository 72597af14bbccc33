import type { MessageKey } from '../i18n/translate';

export type InterfaceThemeId = 'saffel' | 'matcha' | 'sakura' | 'mist' | 'night';

export interface InterfaceTheme {
  id: InterfaceThemeId;
  /** Colours of the miniature card in the settings dialog only; the theme itself lives in the style sheet. */
  preview: { background: string; surface: string; accent: string; accentSoft: string; ink: string };
  nameKey: MessageKey;
  descriptionKey: MessageKey;
}

const themeStorageKey = 'tamsel-interface-theme';

export const interfaceThemes: readonly InterfaceTheme[] = [
  {
    id: 'saffel',
    preview: { background: '#FFF8E7', surface: '#FFFDF8', accent: '#F8C94A', accentSoft: '#FFEE91', ink: '#4C463B' },
    nameKey: 'settings.themeSaffel',
    descriptionKey: 'settings.themeSaffelDescription',
  },
  {
    id: 'matcha',
    preview: { background: '#F2F7ED', surface: '#FAFCF7', accent: '#78A45A', accentSoft: '#D5E4C2', ink: '#3A4636' },
    nameKey: 'settings.themeMatcha',
    descriptionKey: 'settings.themeMatchaDescription',
  },
  {
    id: 'sakura',
    preview: { background: '#FFF3F6', surface: '#FFFAFC', accent: '#D9637B', accentSoft: '#FBCFD9', ink: '#554048' },
    nameKey: 'settings.themeSakura',
    descriptionKey: 'settings.themeSakuraDescription',
  },
  {
    id: 'mist',
    preview: { background: '#F1F6FB', surface: '#F8FBFE', accent: '#528BB8', accentSoft: '#CCDDEE', ink: '#374658' },
    nameKey: 'settings.themeMist',
    descriptionKey: 'settings.themeMistDescription',
  },
  {
    id: 'night',
    preview: { background: '#0E1117', surface: '#191E27', accent: '#E4B84E', accentSoft: '#594A27', ink: '#ECE8DE' },
    nameKey: 'settings.themeNight',
    descriptionKey: 'settings.themeNightDescription',
  },
];

function isInterfaceThemeId(value: unknown): value is InterfaceThemeId {
  return interfaceThemes.some((theme) => theme.id === value);
}

/** The stored theme, or saffel when it is absent, unknown or unreadable. */
export function readStoredTheme(): InterfaceThemeId {
  try {
    const stored = window.localStorage.getItem(themeStorageKey);
    return isInterfaceThemeId(stored) ? stored : 'saffel';
  } catch {
    return 'saffel';
  }
}

let currentTheme: InterfaceThemeId = 'saffel';

export function getCurrentTheme(): InterfaceThemeId {
  return currentTheme;
}

/** Every colour follows this attribute through the style variables; no component redraws. */
export function applyThemeAttribute(theme: InterfaceThemeId): void {
  currentTheme = theme;
  document.documentElement.setAttribute('data-theme', theme);
}

export function storeTheme(theme: InterfaceThemeId): void {
  try {
    window.localStorage.setItem(themeStorageKey, theme);
  } catch {
    // ignored on purpose: the theme still applies to this run
  }
}

/** Reads the device's theme and shows it at once; runs before the first render. */
export function applyStoredTheme(): InterfaceThemeId {
  const theme = readStoredTheme();
  applyThemeAttribute(theme);
  return theme;
}
