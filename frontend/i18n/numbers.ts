// Whole numbers in the interface locale. A formatter is made once per locale: the engine builds a
// new one for every `toLocaleString` call, which adds up over a directory of thousands of chapters.
const formatters = new Map<string, Intl.NumberFormat>();

export function formatCount(value: number, locale: string): string {
  let formatter = formatters.get(locale);
  if (!formatter) {
    formatter = new Intl.NumberFormat(locale);
    formatters.set(locale, formatter);
  }
  return formatter.format(value);
}
