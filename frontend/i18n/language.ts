// The page-wide interface language. Code outside components reads it at the moment it runs.

export type InterfaceLanguage = 'zh-CN' | 'en';
export type InterfaceLocale = 'zh-CN' | 'en-US';

const languageStorageKey = 'tamsel-language';

function isInterfaceLanguage(value: unknown): value is InterfaceLanguage {
  return value === 'zh-CN' || value === 'en';
}

/** The stored language, or zh-CN when it is absent, not exactly one of the two, or unreadable. */
export function readStoredLanguage(): InterfaceLanguage {
  try {
    const stored = window.localStorage.getItem(languageStorageKey);
    return isInterfaceLanguage(stored) ? stored : 'zh-CN';
  } catch {
    return 'zh-CN';
  }
}

let currentLanguage: InterfaceLanguage = typeof window === 'undefined' ? 'zh-CN' : readStoredLanguage();

export function getInterfaceLanguage(): InterfaceLanguage {
  return currentLanguage;
}

/** Makes `language` current for the whole page at once (the language provider calls this). */
export function setCurrentLanguage(language: InterfaceLanguage): void {
  currentLanguage = language;
}

/** Remembers the choice on this device; a refused write only means it is forgotten at the next start. */
export function storeLanguage(language: InterfaceLanguage): void {
  try {
    window.localStorage.setItem(languageStorageKey, language);
  } catch {
    // ignored on purpose
  }
}

export function localeForLanguage(language: InterfaceLanguage = currentLanguage): InterfaceLocale {
  return language === 'en' ? 'en-US' : 'zh-CN';
}

/** Picks the English text under the English interface and the Chinese text otherwise. */
export function pickText(chinese: string, english: string, language: InterfaceLanguage = currentLanguage): string {
  return language === 'en' ? english : chinese;
}
