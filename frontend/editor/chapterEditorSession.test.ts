import { Editor } from '@tiptap/core';
import { undo } from '@tiptap/pm/history';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  AUTOSAVE_DELAY_MS,
  ChapterEditorSession,
  DRAFT_STAGING_DELAY_MS,
  STORED_TEXT_PARSE_OPTIONS,
  type StagedDraft,
} from './chapterEditorSession';
import { chapterExtensions } from './extensions/chapterExtensions';
import { AI_EDIT_EVENT, EDITOR_SELECTION_EVENT, FLUSH_SAVE_EVENT, REVEAL_SEARCH_MATCH_EVENT, type EditorSelection } from './editorEvents';
import { createTestEditor, FakeLibrary, typeAtEnd } from '../testing/fakeEditorLibrary';
import { ChapterPlaces } from './session/chapterPlaces';

let editor: Editor;
let library: FakeLibrary;
let session: ChapterEditorSession;
let activity: number;
let staged: StagedDraft[];

function start(options: { stage?: boolean } = {}) {
  session = new ChapterEditorSession({
    editor,
    library,
    onWritingActivity: () => {
      activity += 1;
    },
    stageDraft: options.stage ? (draft) => staged.push(draft) : undefined,
    // Each test starts on a device that knows no place.
    places: new ChapterPlaces(() => null),
  });
  session.attach();
}

/** What flushEditorSave does: send the event and wait for the promise the editor hands over. */
async function flushEditorSave(): Promise<void> {
  let pending: Promise<unknown> = Promise.resolve();
  window.dispatchEvent(
    new CustomEvent(FLUSH_SAVE_EVENT, { detail: { waitUntil: (promise: Promise<unknown>) => (pending = promise) } }),
  );
  await pending;
}

beforeEach(() => {
  vi.useFakeTimers();
  activity = 0;
  staged = [];
  library = new FakeLibrary();
  library.addChapter('a', '<p>第一章</p>');
  library.addChapter('b', '<p>第二章</p>');
  library.open('a');
  editor = createTestEditor();
});

afterEach(() => {
  session?.detach();
  editor.destroy();
  vi.useRealTimers();
});

describe('loading', () => {
  it('shows the current chapter and starts without a save', () => {
    start();
    expect(editor.getHTML()).toBe('<p>第一章</p>');
    vi.advanceTimersByTime(AUTOSAVE_DELAY_MS * 2);
    expect(library.saves).toEqual([]);
  });

  it('a version restored elsewhere replaces the text while nothing is unsaved', () => {
    start();
    library.replaceContent('a', '<p>恢复的版本</p>');
    expect(editor.getHTML()).toBe('<p>恢复的版本</p>');
  });

  it('never overwrites unsaved typing', () => {
    start();
    typeAtEnd(editor, '新写的');
    library.replaceContent('a', '<p>别处的改动</p>');
    expect(editor.getHTML()).toBe('<p>第一章新写的</p>');
  });

  it('stored HTML the schema tidies is not saved back just by opening it', async () => {
    library.replaceContent('a', '<div>旧格式 <b>粗</b></div>');
    start();
    expect(editor.getHTML()).toBe('<p>旧格式 <strong>粗</strong></p>');
    await flushEditorSave();
    vi.advanceTimersByTime(AUTOSAVE_DELAY_MS * 2);
    expect(library.saves).toEqual([]);
  });

  it('keeps runs of typed spaces on reopening, while line breaks between blocks add no text', () => {
    library.replaceContent('a', '<p>他说  “走吧”   </p>\n<ul>\n  <li><p>一  封信</p></li>\n</ul>\n<p>下一段</p>');
    start();
    expect(editor.getHTML()).toBe('<p>他说  “走吧”   </p><ul><li><p>一  封信</p></li></ul><p>下一段</p>');
    expect(editor.state.doc.textBetween(0, editor.state.doc.content.size, '|')).toBe('他说  “走吧”   |一  封信|下一段');
  });

  describe('an editor created with the stored text', () => {
    const storedTexts = [
      ['plain paragraphs', '<p>第一章</p><p>第二段</p>', true],
      ['HTML the schema tidies', '<div>旧格式 <b>粗</b></div>', true],
      ['typed spaces and line breaks between blocks', '<p>他说  “走吧”   </p>\n<ul>\n  <li><p>一  封信</p></li>\n</ul><p></p>', true],
      // The load's empty step adds the paragraph that follows a heading, as it does after setting the text.
      ['a heading last', '<p>开头</p><h2>小标题</h2>', false],
      ['no text', '', true],
    ] as const;

    function createdWith(html: string): { created: Editor; doc: Editor['state']['doc'] } {
      const created = new Editor({ extensions: chapterExtensions(), content: html, parseOptions: STORED_TEXT_PARSE_OPTIONS });
      return { created, doc: created.state.doc };
    }

    it.each(storedTexts)('shows what loading it into an empty editor shows, and saves nothing: %s', async (_name, html, kept) => {
      library.replaceContent('a', html);
      start();
      const loadedHtml = editor.getHTML();
      const loadedDoc = editor.state.doc;
      session.detach();

      const { created, doc } = createdWith(html);
      session = new ChapterEditorSession({ editor: created, library, createdFrom: { html, doc } });
      session.attach();
      expect(created.getHTML()).toBe(loadedHtml);
      expect(created.state.doc.toJSON()).toEqual(loadedDoc.toJSON());
      // Not set again: the document made when the editor was created is the one shown.
      expect(created.state.doc === doc).toBe(kept);
      await flushEditorSave();
      vi.advanceTimersByTime(AUTOSAVE_DELAY_MS * 2);
      expect(library.saves).toEqual([]);
      // The load's fresh history: undo takes nothing away.
      undo(created.state, created.view.dispatch);
      expect(created.getHTML()).toBe(loadedHtml);
      typeAtEnd(created, '续写');
      vi.advanceTimersByTime(AUTOSAVE_DELAY_MS);
      expect(library.saves.map((save) => save.html)).toEqual([created.getHTML()]);
      session.detach();
      created.destroy();
    });

    it('loads the stored text when it changed before the session began, or when the surface was typed into', () => {
      const { created, doc } = createdWith('<p>创建时的文本</p>');
      library.replaceContent('a', '<p>后来的文本</p>');
      session = new ChapterEditorSession({ editor: created, library, createdFrom: { html: '<p>创建时的文本</p>', doc } });
      session.attach();
      expect(created.getHTML()).toBe('<p>后来的文本</p>');
      session.detach();
      created.destroy();

      const second = createdWith('<p>第一章</p>');
      library.replaceContent('a', '<p>第一章</p>');
      typeAtEnd(second.created, '未存');
      session = new ChapterEditorSession({ editor: second.created, library, createdFrom: { html: '<p>第一章</p>', doc: second.doc } });
      session.attach();
      expect(second.created.getHTML()).toBe('<p>第一章</p>');
      session.detach();
      second.created.destroy();
    });
  });

  it('undo never brings the previous chapter back', () => {
    start();
    typeAtEnd(editor, '甲');
    library.open('b');
    expect(editor.getHTML()).toBe('<p>第二章</p>');
    undo(editor.state, editor.view.dispatch);
    expect(editor.getHTML()).toBe('<p>第二章</p>');
  });
});

describe('autosave', () => {
  it('saves once, 2000 ms after the last change; typing again postpones it', () => {
    start();
    typeAtEnd(editor, '一');
    vi.advanceTimersByTime(AUTOSAVE_DELAY_MS - 1);
    typeAtEnd(editor, '二');
    vi.advanceTimersByTime(AUTOSAVE_DELAY_MS - 1);
    expect(library.saves).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(library.saves).toEqual([{ chapterId: 'a', html: '<p>第一章一二</p>' }]);
    vi.advanceTimersByTime(AUTOSAVE_DELAY_MS * 2);
    expect(library.saves).toHaveLength(1);
    expect(activity).toBe(2);
  });

  it('does not save text typed back to what is stored', () => {
    start();
    typeAtEnd(editor, '一');
    editor.commands.setContent('<p>第一章</p>');
    vi.advanceTimersByTime(AUTOSAVE_DELAY_MS * 2);
    expect(library.saves).toEqual([]);
  });

  it('a failed save is not repeated until the next change, whose save carries the whole text', async () => {
    start();
    library.failNextSave = new Error('磁盘已满');
    typeAtEnd(editor, '一');
    vi.advanceTimersByTime(AUTOSAVE_DELAY_MS);
    await vi.runAllTimersAsync();
    expect(library.saves).toHaveLength(1);
    typeAtEnd(editor, '二');
    vi.advanceTimersByTime(AUTOSAVE_DELAY_MS);
    expect(library.saves.map((save) => save.html)).toEqual(['<p>第一章一</p>', '<p>第一章一二</p>']);
  });
});

describe('the maximum wait of the autosave', () => {
  /** A keystroke every 500 ms for `ms`: never a pause of 2 s. */
  async function typeSteadily(ms: number, text = '字') {
    for (let elapsed = 0; elapsed < ms; elapsed += 500) {
      typeAtEnd(editor, text);
      await vi.advanceTimersByTimeAsync(500);
    }
  }

  it('steady typing is saved at least every 10 s, each save with everything typed until then', async () => {
    start();
    await typeSteadily(9_500);
    expect(library.saves).toEqual([]);
    await typeSteadily(1_000);
    expect(library.saves).toHaveLength(1);
    // Twenty keystrokes in the first 10 s.
    expect(library.saves[0]?.html).toBe(`<p>第一章${'字'.repeat(20)}</p>`);
    await typeSteadily(10_000);
    expect(library.saves).toHaveLength(2);
    // The pause at the end still saves 2 s after the last keystroke, with the whole text.
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);
    expect(library.saves).toHaveLength(3);
    expect(library.saves[2]?.html).toBe(editor.getHTML());
  });

  it('one save at a time: a due save waits for a slow one to finish, then runs at once', async () => {
    start();
    let release!: () => void;
    library.holdSaves = () => new Promise<void>((resolve) => (release = resolve));
    await typeSteadily(10_500);
    expect(library.saves).toHaveLength(1);
    await typeSteadily(15_000);
    expect(library.saves).toHaveLength(1);
    library.holdSaves = null;
    release();
    await vi.advanceTimersByTimeAsync(0);
    expect(library.saves).toHaveLength(2);
    expect(library.saves[1]?.html).toBe(editor.getHTML());
  });

  it('an open composition holds a due save until it ends, then saves its committed text', async () => {
    start();
    await typeSteadily(9_000);
    editor.view.dom.dispatchEvent(new Event('compositionstart'));
    typeAtEnd(editor, '字');
    // The maximum wait runs out at 10 s, inside the composition.
    await vi.advanceTimersByTimeAsync(1_200);
    expect(library.saves).toEqual([]);
    editor.view.dom.dispatchEvent(new Event('compositionend'));
    await vi.advanceTimersByTimeAsync(0);
    expect(library.saves).toEqual([{ chapterId: 'a', html: `<p>第一章${'字'.repeat(19)}</p>` }]);
  });
});

describe('flushing', () => {
  it('with nothing changed resolves at once without saving', async () => {
    start();
    await flushEditorSave();
    expect(library.saves).toEqual([]);
  });

  it('a chapter switch flushes first: the text reaches the old chapter, none is saved for the new one', async () => {
    start();
    typeAtEnd(editor, '没存的字');
    await flushEditorSave();
    library.open('b');
    vi.advanceTimersByTime(AUTOSAVE_DELAY_MS * 2);
    expect(library.saves).toEqual([{ chapterId: 'a', html: '<p>第一章没存的字</p>' }]);
    expect(editor.getHTML()).toBe('<p>第二章</p>');
  });

  it('with continuous typing during slow saves saves at most three times', async () => {
    start();
    library.holdSaves = async () => {
      typeAtEnd(editor, '又');
    };
    typeAtEnd(editor, '一');
    await flushEditorSave();
    expect(library.saves).toHaveLength(3);
    expect(editor.getHTML()).toBe('<p>第一章一又又又</p>');
  });

  it('a failing save makes the flush fail with its error', async () => {
    start();
    library.failNextSave = new Error('写入失败');
    typeAtEnd(editor, '一');
    await expect(flushEditorSave()).rejects.toThrow('写入失败');
  });

  it('stops when another chapter became current meanwhile', async () => {
    start();
    library.holdSaves = async () => {
      typeAtEnd(editor, '又');
      library.holdSaves = null;
      library.currentChapterId = 'b';
    };
    typeAtEnd(editor, '一');
    await flushEditorSave();
    expect(library.saves).toHaveLength(1);
  });
});

describe('input-method composition', () => {
  it('keeps the buffer, the autosave and the staging still while a composition is open', () => {
    start({ stage: true });
    editor.view.dom.dispatchEvent(new Event('compositionstart'));
    expect(session.getSnapshot().composing).toBe(true);
    typeAtEnd(editor, 'ni');
    vi.advanceTimersByTime(AUTOSAVE_DELAY_MS * 2);
    expect(library.saves).toEqual([]);
    expect(staged).toEqual([]);
  });

  it('a flush during a composition waits a turn, then saves only the committed text', async () => {
    start();
    typeAtEnd(editor, '你好');
    editor.view.dom.dispatchEvent(new Event('compositionstart'));
    typeAtEnd(editor, 'shi');
    const flushed = flushEditorSave();
    await vi.advanceTimersByTimeAsync(0);
    await flushed;
    expect(library.saves).toEqual([{ chapterId: 'a', html: '<p>第一章你好</p>' }]);
  });

  it('a composition ending before the flush is saved with its final text', async () => {
    start();
    editor.view.dom.dispatchEvent(new Event('compositionstart'));
    typeAtEnd(editor, '世界');
    editor.view.dom.dispatchEvent(new Event('compositionend'));
    const flushed = flushEditorSave();
    await vi.advanceTimersByTimeAsync(0);
    await flushed;
    expect(library.saves).toEqual([{ chapterId: 'a', html: '<p>第一章世界</p>' }]);
    expect(session.getSnapshot().composing).toBe(false);
  });

  it('the end of a composition starts the autosave and counts as writing activity', () => {
    start();
    editor.view.dom.dispatchEvent(new Event('compositionstart'));
    typeAtEnd(editor, '字');
    editor.view.dom.dispatchEvent(new Event('compositionend'));
    vi.advanceTimersByTime(0);
    expect(activity).toBe(3);
    vi.advanceTimersByTime(AUTOSAVE_DELAY_MS);
    expect(library.saves).toEqual([{ chapterId: 'a', html: '<p>第一章字</p>' }]);
  });
});

describe('draft staging (cloud mode)', () => {
  it('stages 250 ms after the last change and again when the page is hidden', () => {
    start({ stage: true });
    const before = library.getChapter('a')?.updatedAt;
    typeAtEnd(editor, '一');
    vi.advanceTimersByTime(DRAFT_STAGING_DELAY_MS);
    expect(staged).toEqual([{ novelId: 'novel-1', chapterId: 'a', content: '<p>第一章一</p>', baseUpdatedAt: before }]);
    window.dispatchEvent(new Event('pagehide'));
    expect(staged).toHaveLength(2);
  });

  it('stages nothing when staging is not offered (local mode)', () => {
    start();
    typeAtEnd(editor, '一');
    vi.advanceTimersByTime(DRAFT_STAGING_DELAY_MS);
    window.dispatchEvent(new Event('pagehide'));
    expect(staged).toEqual([]);
  });
});

describe('AI edits', () => {
  function requestEdit(request: Record<string, unknown>) {
    const answers: Array<[boolean, string | undefined]> = [];
    window.dispatchEvent(
      new CustomEvent(AI_EDIT_EVENT, {
        detail: { ...request, respond: (ok: boolean, message?: string) => answers.push([ok, message]) },
      }),
    );
    return answers;
  }

  it.each([
    ['another chapter', { chapterId: 'b', from: 1, to: 4, text: '第一章' }, '你已经切换到其他章节，请重新选择文字。'],
    ['changed text', { chapterId: 'a', from: 1, to: 4, text: '第二章' }, '这段原文已经被修改，请重新选择后再优化。'],
    ['a range outside the text', { chapterId: 'a', from: 1, to: 400, text: '第一章' }, '这段原文已经被修改，请重新选择后再优化。'],
    ['an empty replacement', { chapterId: 'a', from: 1, to: 4, text: '第一章', replacement: '  ' }, '替换失败，请重新选择后再试。'],
  ])('refuses %s during the dispatch and leaves the text alone', (_, request, message) => {
    start();
    const answers = requestEdit({ replacement: '新', ...request });
    expect(answers).toEqual([[false, message]]);
    expect(editor.getHTML()).toBe('<p>第一章</p>');
  });

  it('turns two lines with a blank line between into two paragraphs, keeping < as text; undo reverts it', () => {
    start();
    const answers = requestEdit({ chapterId: 'a', from: 1, to: 4, text: ' 第一章 ', replacement: '开头\n\n1 < 2\n下一行' });
    expect(answers).toEqual([[true, undefined]]);
    expect(editor.getHTML()).toBe('<p>开头</p><p>1 &lt; 2<br>下一行</p>');
    undo(editor.state, editor.view.dispatch);
    expect(editor.getHTML()).toBe('<p>第一章</p>');
  });

  it('refuses with no chapter open', () => {
    start();
    library.open(null);
    expect(requestEdit({ chapterId: 'a', from: 1, to: 4, text: '第一章', replacement: '新' })).toEqual([
      [false, '你已经切换到其他章节，请重新选择文字。'],
    ]);
  });
});

describe('selection and search events', () => {
  function lastSelection(select: () => void): EditorSelection | null | undefined {
    let detail: EditorSelection | null | undefined;
    const listener = (event: Event) => {
      detail = (event as CustomEvent<EditorSelection | null>).detail;
    };
    window.addEventListener(EDITOR_SELECTION_EVENT, listener);
    select();
    window.removeEventListener(EDITOR_SELECTION_EVENT, listener);
    return detail;
  }

  it('sends the selected text across blocks joined by a line feed, and null for spaces only', () => {
    library.replaceContent('a', '<p>甲乙</p><p>　　</p><p>丙</p>');
    start();
    expect(lastSelection(() => editor.commands.setTextSelection({ from: 2, to: 10 }))).toEqual({
      chapterId: 'a',
      from: 2,
      to: 10,
      text: '乙\n　　\n丙',
    });
    expect(lastSelection(() => editor.commands.setTextSelection({ from: 5, to: 7 }))).toBeNull();
  });

  it('reveals the first run holding a query word, longer words first in each run', () => {
    library.replaceContent('a', '<p>山中有雨</p><p>雨后山更青</p>');
    start();
    window.dispatchEvent(new CustomEvent(REVEAL_SEARCH_MATCH_EVENT, { detail: { chapterId: 'a', query: '山更 雨 山更' } }));
    const { from, to } = editor.state.selection;
    expect(editor.state.doc.textBetween(from, to)).toBe('雨');
    expect(from).toBe(4);
    window.dispatchEvent(new CustomEvent(REVEAL_SEARCH_MATCH_EVENT, { detail: { chapterId: 'a', query: '海' } }));
    expect(editor.state.selection.from).toBe(4);
  });

  it('ignores a search match for another chapter', () => {
    start();
    window.dispatchEvent(new CustomEvent(REVEAL_SEARCH_MATCH_EVENT, { detail: { chapterId: 'b', query: '第一' } }));
    expect(editor.state.selection.empty).toBe(true);
  });
});

describe('going away', () => {
  it('hands text still waiting for its autosave to the store', () => {
    start();
    typeAtEnd(editor, '最后几个字');
    session.detach();
    expect(library.saves).toEqual([{ chapterId: 'a', html: '<p>第一章最后几个字</p>' }]);
    vi.advanceTimersByTime(AUTOSAVE_DELAY_MS * 2);
    expect(library.saves).toHaveLength(1);
  });
});
