// A long novel's total is counted in the background after the desk is shown; it must come out as
// the very total counted at once, and follow later edits without waiting again.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { deskShown } from '../storage/deskShown';
import { render, type Rendered } from '../testing/domTesting';
import { testChapter } from '../testing/testRecords';
import type { Chapter } from '../model/records';
import { countWords } from '../model/text';
import { COUNT_AT_ONCE_LIMIT, useWordTotal } from './useWordTotal';
import type { InterfaceLanguage } from '../i18n/language';

let rendered: Rendered | null = null;
afterEach(() => {
  rendered?.unmount();
  rendered = null;
});

function Total({ chapters, language }: { chapters: readonly Chapter[]; language: InterfaceLanguage }) {
  const total = useWordTotal(chapters, language);
  return <output>{total === null ? 'pending' : String(total)}</output>;
}

const shown = () => document.querySelector('output')?.textContent;
const atOnce = (chapters: readonly Chapter[], language: InterfaceLanguage) =>
  chapters.reduce((sum, chapter) => sum + countWords(chapter.content, language), 0);

// Marks, references, headings, English words and spaces, over the at-once limit in total.
const paragraph = (index: number) =>
  `<p>第${index}章&nbsp;${'雪'.repeat(1990)} snow-white it's</p><h2>标题 &amp; title</h2><p>  </p>`;
const longNovel = (prefix: string) =>
  Array.from({ length: 120 }, (_, index) => testChapter(`${prefix}${index}`, `章${index}`, null, index, paragraph(index)));

describe('useWordTotal', () => {
  it.each(['zh-CN', 'en'] as const)('a long novel (%s) waits for the desk, then shows the total counted at once', async (language) => {
    const chapters = longNovel(language);
    expect(chapters.reduce((length, chapter) => length + chapter.content.length, 0)).toBeGreaterThan(COUNT_AT_ONCE_LIMIT);
    const view = render(<Total chapters={chapters} language={language} />);
    rendered = view;
    expect(shown()).toBe('pending');
    deskShown();
    // Counted in slices between other work: on a busy machine that takes longer than waitFor's default second.
    await vi.waitFor(() => expect(shown()).toBe(String(atOnce(chapters, language))), { timeout: 15_000 });

    // One record replaced by a save: counted at once, no pending step.
    const edited = chapters.map((chapter, index) => (index === 7 ? { ...chapter, content: '<p>短 short</p>' } : chapter));
    view.rerender(<Total chapters={edited} language={language} />);
    expect(shown()).toBe(String(atOnce(edited, language)));
  });

  it('a short novel is counted at once', () => {
    const chapters = [testChapter('a', '一', null, 0, '<p>一二三</p>'), testChapter('b', '二', null, 1, '<p>四五</p>')];
    rendered = render(<Total chapters={chapters} language="zh-CN" />);
    expect(shown()).toBe('5');
  });
});
