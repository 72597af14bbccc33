import { createContext, useCallback, useContext, useEffect, useMemo, useState, type ReactNode } from 'react';
import { applyThemeAttribute, getCurrentTheme, storeTheme, type InterfaceThemeId } from './themes';

interface ThemeContextValue {
  theme: InterfaceThemeId;
  setTheme: (theme: InterfaceThemeId) => void;
}

const ThemeContext = createContext<ThemeContextValue | null>(null);

export function ThemeProvider({ children }: { children: ReactNode }) {
  const [theme, setThemeState] = useState<InterfaceThemeId>(getCurrentTheme);

  const setTheme = useCallback((next: InterfaceThemeId) => {
    storeTheme(next);
    applyThemeAttribute(next);
    setThemeState(next);
  }, []);

  useEffect(() => {
    applyThemeAttribute(theme);
  }, [theme]);

  const value = useMemo(() => ({ theme, setTheme }), [theme, setTheme]);
  return <ThemeContext.Provider value={value}>{children}</ThemeContext.Provider>;
}

export function useTheme(): ThemeContextValue {
  const value = useContext(ThemeContext);
  if (!value) throw new Error('useTheme must be used inside ThemeProvider');
  return value;
}
