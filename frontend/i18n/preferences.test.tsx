import { readFileSync } from 'node:fs';
import path from 'node:path';
import { act, type ReactNode } from 'react';
import { createRoot } from 'react-dom/client';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { getEditorFont, readEditorFontId, setEditorFont } from '../appearance/editorFonts';
import { getInterfaceLanguage, readStoredLanguage, setCurrentLanguage } from './language';
import { LanguageProvider, useI18n, type I18nValue } from './LanguageProvider';
import { paragraphClassName } from '../appearance/paragraphStyle';
import { interfaceThemes, readStoredTheme } from '../appearance/themes';
import { ThemeProvider, useTheme } from '../appearance/ThemeProvider';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

beforeEach(() => {
  localStorage.clear();
  setCurrentLanguage('zh-CN');
});
afterEach(() => vi.restoreAllMocks());

describe('stored preferences', () => {
  it.each(['en-US', 'zh', '', 'EN'])('language %j starts in zh-CN', (stored) => {
    localStorage.setItem('tamsel-language', stored);
    expect(readStoredLanguage()).toBe('zh-CN');
  });

  it('language en is kept', () => {
    localStorage.setItem('tamsel-language', 'en');
    expect(readStoredLanguage()).toBe('en');
  });

  it.each(['ocean', '', 'Night'])('theme %j starts in saffel', (stored) => {
    localStorage.setItem('tamsel-interface-theme', stored);
    expect(readStoredTheme()).toBe('saffel');
  });

  it('the first-paint script knows the same themes and sets data-theme', () => {
    const script = readFileSync(path.resolve(__dirname, '../public/theme-init.js'), 'utf8');
    const ids = JSON.parse((/var themes = (\[[^\]]*\])/.exec(script)?.[1] ?? '[]').replace(/'/g, '"'));
    expect(ids).toEqual(interfaceThemes.map((theme) => theme.id));
    for (const [stored, shown] of [
      ['night', 'night'],
      ['bogus', 'saffel'],
    ]) {
      localStorage.setItem('tamsel-interface-theme', stored as string);
      new Function(script)();
      expect(document.documentElement.getAttribute('data-theme')).toBe(shown);
    }
  });

  it('a font id that is not one of the six reads as system and stays stored', () => {
    localStorage.setItem('tamsel-editor-font-v1', 'serif');
    expect(readEditorFontId()).toBe('system');
    expect(localStorage.getItem('tamsel-editor-font-v1')).toBe('serif');
    expect(getEditorFont('serif').id).toBe('system');
  });

  it('a font chosen while storage refuses writes still shows for this run and is announced', () => {
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    const announced: unknown[] = [];
    const listener = (event: Event) => announced.push((event as CustomEvent).detail);
    window.addEventListener('tamsel-editor-font-changed', listener);
    setEditorFont('kai');
    window.removeEventListener('tamsel-editor-font-changed', listener);
    expect(readEditorFontId()).toBe('kai');
    expect(announced).toEqual(['kai']);
  });

  it.each([
    ['zh-CN', true, 'tamsel-paragraph-indent'],
    ['zh-CN', false, ''],
    ['en', true, 'tamsel-paragraph-style-manuscript'],
    ['en', false, 'tamsel-paragraph-style-web'],
  ] as const)('paragraph class for %s, indent %s', (language, indent, className) => {
    expect(paragraphClassName(language, indent)).toBe(className);
  });
});

function render(node: ReactNode) {
  const container = document.createElement('div');
  const root = createRoot(container);
  act(() => root.render(node));
  return () => act(() => root.unmount());
}

describe('providers', () => {
  it('switching to English is current at once and shows on the document', () => {
    let i18n: I18nValue | undefined;
    const Probe = () => {
      i18n = useI18n();
      return null;
    };
    const unmount = render(
      <LanguageProvider>
        <Probe />
      </LanguageProvider>,
    );
    expect(document.title).toBe('塔姆塞｜写一点点，也很好');
    act(() => {
      i18n?.setLanguage('en');
      // Code outside components running before the next render already sees the new language.
      expect(getInterfaceLanguage()).toBe('en');
    });
    expect(document.documentElement.lang).toBe('en');
    expect(i18n?.locale).toBe('en-US');
    expect(document.title).toBe('Tamsel | Write a little. That is enough');
    expect(localStorage.getItem('tamsel-language')).toBe('en');
    unmount();
  });

  it('setTheme stores the id and puts it on the root element', () => {
    let setTheme: ((id: 'night') => void) | undefined;
    const Probe = () => {
      setTheme = useTheme().setTheme;
      return null;
    };
    const unmount = render(
      <ThemeProvider>
        <Probe />
      </ThemeProvider>,
    );
    act(() => setTheme?.('night'));
    expect(document.documentElement.getAttribute('data-theme')).toBe('night');
    expect(localStorage.getItem('tamsel-interface-theme')).toBe('night');
    unmount();
  });

  it.each([
    [() => useI18n(), 'useI18n must be used inside LanguageProvider'],
    [() => useTheme(), 'useTheme must be used inside ThemeProvider'],
  ])('a hook outside its provider fails with %#', (hook, message) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const Probe = () => {
      hook();
      return null;
    };
    expect(() => render(<Probe />)).toThrow(message);
  });
});
