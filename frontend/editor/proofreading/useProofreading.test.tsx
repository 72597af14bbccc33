// Proofreading over a real editing surface: the schedule, the underlines, replacing and its undo.
import type { Editor } from '@tiptap/core';
import { undo } from '@tiptap/pm/history';
import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { render, type Rendered } from '../../testing/domTesting';
import { createTestEditor, typeAtEnd } from '../../testing/fakeEditorLibrary';
import { aiProofreadingUnavailable, type RunAiProofreading } from './aiProofreading';
import type { ProofreadingIssue } from './proofreadingIssue';
import { LOCAL_CHECK_DELAY_MS, useProofreading, type Proofreading, type ProofreadingInput } from './useProofreading';

let editor: Editor;
let view: Rendered;
let proofreading: Proofreading;
let composing = false;
let askAi: RunAiProofreading = aiProofreadingUnavailable;
const addedTerms: string[] = [];

type Settings = Partial<Pick<ProofreadingInput, 'chapterId' | 'preview' | 'protectedWords'>>;

function Harness(settings: Settings) {
  proofreading = useProofreading({
    editor,
    offered: true,
    preview: settings.preview ?? false,
    chapterId: settings.chapterId ?? 'a',
    loadCount: 0,
    composing: false,
    isComposing: () => composing,
    language: 'zh-CN',
    protectedWords: settings.protectedWords ?? [],
    addTerm: async (term) => {
      addedTerms.push(term);
    },
    runAiProofreading: (paragraphs, words, language, signal) => askAi(paragraphs, words, language, signal),
  });
  return null;
}

function open(html: string, settings: Settings = {}) {
  editor = createTestEditor(html, { proofreading: true });
  view = render(<Harness {...settings} />);
}

const underlines = () =>
  [...editor.view.dom.querySelectorAll('[data-proofreading-id]')].map((element) => [element.textContent, element.getAttribute('title')]);

/** Starts the AI check, its first updates drawn; the promise ends with the check. */
function startAiCheck(): Promise<void> {
  let running: Promise<void> = Promise.resolve();
  act(() => {
    running = proofreading.runAiCheck();
  });
  return running;
}

/** The pause after the last change passes; the local check runs and draws within it. */
function runLocalCheck() {
  act(() => {
    vi.advanceTimersByTime(LOCAL_CHECK_DELAY_MS);
  });
}

beforeEach(() => {
  vi.useFakeTimers();
  composing = false;
  askAi = aiProofreadingUnavailable;
  addedTerms.length = 0;
});
afterEach(() => {
  view?.unmount();
  editor?.destroy();
  vi.useRealTimers();
});

describe('the local check', () => {
  it('runs 3000 ms after the last change and underlines what it found', async () => {
    open('<p>按装好了，，</p>');
    act(() => {
      vi.advanceTimersByTime(LOCAL_CHECK_DELAY_MS - 1);
    });
    act(() => typeAtEnd(editor, '再'));
    act(() => {
      vi.advanceTimersByTime(LOCAL_CHECK_DELAY_MS - 1);
    });
    expect(proofreading.visible).toEqual([]);
    runLocalCheck();
    expect(proofreading.visible.map((issue) => issue.original)).toEqual(['按装', '，，']);
    expect(underlines()).toEqual([
      ['按装', '按装 → 安装'],
      ['，，', '，， → ，'],
    ]);
    expect(editor.view.dom.querySelector('.proofreading-error')).not.toBeNull();
  });

  it('underlines follow the text; the preview hides them and leaving it draws them again', async () => {
    open('<p>他按装了</p>');
    runLocalCheck();
    act(() => {
      editor.view.dispatch(editor.state.tr.insertText('今天', 1));
    });
    expect(underlines()).toEqual([['按装', '按装 → 安装']]);
    view.rerender(<Harness preview />);
    expect(underlines()).toEqual([]);
    view.rerender(<Harness />);
    expect(underlines()).toEqual([['按装', '按装 → 安装']]);
  });

  it('a new chapter clears the findings and the ignored ones', async () => {
    open('<p>按装</p>');
    runLocalCheck();
    act(() => proofreading.ignore(proofreading.visible[0]!));
    expect(proofreading.visible).toEqual([]);
    view.rerender(<Harness chapterId="b" />);
    runLocalCheck();
    expect(proofreading.visible.map((issue) => issue.original)).toEqual(['按装']);
  });
});

describe('replacing', () => {
  it('replaces one finding in one undoable step, after the text before it moved', async () => {
    open('<p>他按装了，，</p>');
    runLocalCheck();
    act(() => {
      editor.view.dispatch(editor.state.tr.insertText('昨天', 1));
    });
    act(() => proofreading.replace(proofreading.visible[0]!));
    expect(editor.getHTML()).toBe('<p>昨天他安装了，，</p>');
    expect(proofreading.visible.map((issue) => issue.original)).toEqual(['，，']);
    undo(editor.state, editor.view.dispatch);
    expect(editor.getHTML()).toBe('<p>昨天他按装了，，</p>');
  });

  it('refuses when the text under the finding changed, or while a composition is open', async () => {
    open('<p>按装</p>');
    runLocalCheck();
    const [finding] = proofreading.visible;
    composing = true;
    act(() => proofreading.replace(finding!));
    expect(proofreading.error).toBe('请先完成当前拼音选字，再开始检查。');
    composing = false;
    act(() => {
      editor.view.dispatch(editor.state.tr.insertText('X', 2));
    });
    act(() => proofreading.replace(finding!));
    expect(proofreading.error).toBe('这处原文已经变化，请重新检查。');
    expect(editor.getHTML()).toBe('<p>按X装</p>');
  });

  it('replaces all in one step, skipping a finding that overlaps an earlier one', async () => {
    const aiFindings: ProofreadingIssue[] = [
      { paragraph: 1, original: '，，好', suggestion: '，很好', reason: '', confidence: 'medium', source: 'ai' },
      { paragraph: 1, original: '天', suggestion: '日', reason: '', confidence: 'medium', source: 'ai' },
    ];
    askAi = async () => aiFindings;
    open('<p>按装，，好天</p>');
    runLocalCheck();
    await act(() => proofreading.runAiCheck());
    expect(proofreading.notice).toBe('发现 2 处需要确认');
    act(() => proofreading.replaceAll());
    expect(editor.getHTML()).toBe('<p>安装，好日</p>');
    expect(proofreading.notice).toBe('已一键替换 3 处。');
    undo(editor.state, editor.view.dispatch);
    expect(editor.getHTML()).toBe('<p>按装，，好天</p>');
  });
});

describe('the AI check', () => {
  it('drops an answer when the text changed meanwhile, and takes none of a blank chapter', async () => {
    let answer: (issues: ProofreadingIssue[]) => void = () => {};
    askAi = () => new Promise((resolve) => (answer = resolve));
    open('<p>一句话</p>');
    const running = proofreading.runAiCheck();
    act(() => typeAtEnd(editor, '又'));
    answer([{ paragraph: 1, original: '一句', suggestion: '一段', reason: '', confidence: 'medium', source: 'ai' }]);
    await act(() => running);
    expect(proofreading.error).toBe('检查期间正文发生了变化，请重新检查。');
    expect(proofreading.visible).toEqual([]);
  });

  it('a cancelled check rests at once, drops its answer and failure, and a second check works', async () => {
    const finding = (original: string, suggestion: string): ProofreadingIssue => ({ paragraph: 1, original, suggestion, reason: '', confidence: 'medium', source: 'ai' });
    const pending: { signal?: AbortSignal; settle: (issues: readonly ProofreadingIssue[] | Error) => void }[] = [];
    askAi = (_paragraphs, _words, _language, signal) =>
      new Promise((resolve, reject) => pending.push({ signal, settle: (result) => (result instanceof Error ? reject(result) : resolve([...result])) }));
    open('<p>一句话又一句</p>');
    const late = [
      ['an answer', [finding('一句', '一段')]],
      ['a failure', new Error('AI 服务超时')],
    ] as const;
    for (const [, result] of late) {
      const running = startAiCheck();
      expect(proofreading.aiRunning).toBe(true);
      act(() => proofreading.cancelAiCheck());
      expect(proofreading.aiRunning).toBe(false);
      expect(pending.at(-1)?.signal?.aborted).toBe(true);
      pending.at(-1)!.settle(result);
      await act(() => running);
      expect([proofreading.visible, proofreading.error, proofreading.notice, proofreading.aiRunning]).toEqual([[], null, null, false]);
    }

    const second = startAiCheck();
    expect(proofreading.aiRunning).toBe(true);
    pending.at(-1)!.settle([finding('又一', '有一')]);
    await act(() => second);
    expect(proofreading.visible.map((issue) => issue.original)).toEqual(['又一']);
    expect(proofreading.notice).toBe('发现 1 处需要确认');
    expect(pending).toHaveLength(3);
  });

  it('a check cancelled while a later one runs does not end the later one', async () => {
    const answers: ((issues: ProofreadingIssue[]) => void)[] = [];
    askAi = () => new Promise((resolve) => answers.push(resolve));
    open('<p>一句话</p>');
    const first = startAiCheck();
    act(() => proofreading.cancelAiCheck());
    const second = startAiCheck();
    answers[0]!([]);
    await act(() => first);
    expect(proofreading.aiRunning).toBe(true);
    answers[1]!([{ paragraph: 1, original: '一句', suggestion: '一段', reason: '', confidence: 'medium', source: 'ai' }]);
    await act(() => second);
    expect([proofreading.aiRunning, proofreading.visible.length]).toEqual([false, 1]);
  });

  it('a chapter with text only in headings asks nothing and finds nothing', async () => {
    const ask = vi.fn(async () => []);
    askAi = ask;
    open('<h2>只有标题</h2>');
    await act(() => proofreading.runAiCheck());
    expect(ask).not.toHaveBeenCalled();
    expect(proofreading.notice).toBe('暂未发现明显错别字。');
  });
});

describe('book terms', () => {
  it('adding a term from a card hides every finding of that text at once; a blank term does nothing', async () => {
    open('<p>按装，按装</p>');
    runLocalCheck();
    expect(proofreading.visible).toHaveLength(2);
    await act(() => proofreading.addTerm('   '));
    expect(addedTerms).toEqual([]);
    await act(() => proofreading.addTerm('按装'));
    expect(addedTerms).toEqual(['按装']);
    expect(proofreading.visible).toEqual([]);
  });
});
