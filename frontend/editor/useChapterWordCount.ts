// The open chapter's word count for the pane. It follows typing once the writer pauses and is drawn by
// the components that show it: a keystroke never redraws the pane, and typing never waits for the count.
import type { Editor } from '@tiptap/core';
import { useEffect, useLayoutEffect, useState } from 'react';
import type { InterfaceLanguage } from '../i18n/language';
import { countWords } from '../model/text';
import type { ChapterEditorSession } from './chapterEditorSession';
import { storeEditorLibrary } from './libraryBinding';
import { countAhead, countBufferWords, QuietWordCount } from './wordCount';

/** After a chapter opens: its text is on screen, and its own loading work is done. */
const COUNT_AHEAD_DELAY_MS = 1000;

export function useChapterWordCount(
  editor: Editor | null,
  session: ChapterEditorSession | null,
  chapterId: string | null,
  language: InterfaceLanguage,
): QuietWordCount {
  const [wordCount] = useState(() => new QuietWordCount(() => 0));
  useEffect(() => () => wordCount.dispose(), [wordCount]);
  // Once the session is there it holds the chapter's text (it loads every stored change); before
  // that the stored text is counted.
  useLayoutEffect(() => {
    wordCount.refresh(() => {
      const buffer = session?.getBuffer();
      return buffer && buffer.chapterId === chapterId
        ? countBufferWords(buffer, language)
        : countWords(chapterId === null ? '' : (storeEditorLibrary.getChapter(chapterId)?.content ?? ''), language);
    });
    return session?.subscribeText(() => wordCount.changed());
  }, [session, chapterId, language, wordCount]);
  // While the writer reads the chapter just opened, its blocks are counted ahead in small slices.
  useEffect(() => {
    if (!editor || !session) return undefined;
    return countAhead(() => (editor.isDestroyed ? null : editor.state.doc), language, COUNT_AHEAD_DELAY_MS);
  }, [editor, session, chapterId, language]);
  return wordCount;
}
