// The open novel's total word count. Counting a long novel at once (millions of characters) would
// hold up the desk's first frame, so past a limit the total is counted in the background and shown
// when it is complete; until then the answer is null.
import { useEffect, useState } from 'react';
import type { InterfaceLanguage } from '../i18n/language';
import type { Chapter } from '../model/records';
import { countInBackground, totalWordCount, uncountedLength } from '../store/wordCountCache';

/** Up to this many characters without a count are counted at once (a few milliseconds). */
export const COUNT_AT_ONCE_LIMIT = 200_000;

export function useWordTotal(chapters: readonly Chapter[], language: InterfaceLanguage): number | null {
  const waiting = uncountedLength(chapters, language) > COUNT_AT_ONCE_LIMIT;
  const [, setCounted] = useState(0);
  useEffect(() => {
    if (!waiting) return undefined;
    let current = true;
    void countInBackground(chapters, language).then(() => {
      if (current) setCounted((rounds) => rounds + 1);
    });
    return () => {
      current = false;
    };
  }, [waiting, chapters, language]);
  return waiting ? null : totalWordCount(chapters, language);
}
