import { createContext, useCallback, useContext, useLayoutEffect, useMemo, useState, type ReactNode } from 'react';
import {
  getInterfaceLanguage,
  localeForLanguage,
  setCurrentLanguage,
  storeLanguage,
  type InterfaceLanguage,
  type InterfaceLocale,
} from './language';
import { translate, type MessageKey, type MessageParams } from './translate';

export interface I18nValue {
  language: InterfaceLanguage;
  setLanguage: (language: InterfaceLanguage) => void;
  t: (key: MessageKey, params?: MessageParams) => string;
  locale: InterfaceLocale;
}

const I18nContext = createContext<I18nValue | null>(null);

/** Shows the language on the document: its lang attribute, title and description. */
function applyDocumentLanguage(language: InterfaceLanguage): void {
  document.documentElement.lang = language;
  document.title = translate('meta.title', {}, language);
  document.querySelector('meta[name="description"]')?.setAttribute('content', translate('meta.description', {}, language));
}

export function LanguageProvider({ children }: { children: ReactNode }) {
  const [language, setLanguageState] = useState<InterfaceLanguage>(getInterfaceLanguage);

  const setLanguage = useCallback((next: InterfaceLanguage) => {
    // Current at once, so store actions running before the next render already see it.
    setCurrentLanguage(next);
    storeLanguage(next);
    setLanguageState(next);
  }, []);

  useLayoutEffect(() => {
    setCurrentLanguage(language);
    applyDocumentLanguage(language);
  }, [language]);

  const value = useMemo<I18nValue>(
    () => ({
      language,
      setLanguage,
      t: (key, params) => translate(key, params, language),
      locale: localeForLanguage(language),
    }),
    [language, setLanguage],
  );
  return <I18nContext.Provider value={value}>{children}</I18nContext.Provider>;
}

export function useI18n(): I18nValue {
  const value = useContext(I18nContext);
  if (!value) throw new Error('useI18n must be used inside LanguageProvider');
  return value;
}
