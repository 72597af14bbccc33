import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { AI_EDIT_EVENT, EDITOR_SELECTION_EVENT, type AiEditRequest } from '../../editor/editorEvents';
import { setCurrentLanguage } from '../../i18n/language';
import { AiProviderPresets } from '../../model/aiConfiguration';
import { createChapterRecord, emptyCreativeData } from '../../model/constructors';
import type { Chapter, CreativeData } from '../../model/records';
import { useLibraryStore } from '../../store';
import { OPEN_SETTINGS_EVENT } from '../../deskContract/deskEvents';
import { waitFor } from '@testing-library/react';
import { byName, click, press, render, typeInto, type Rendered } from '../../testing/domTesting';
import { applyAiConfiguration } from '../aiRequest';
import { requestAiAction } from '../rescueRequest';
import { AssistantPanel } from './AssistantPanel';
import { resetAssistantSession } from './assistantSession';
import { setConversation } from './conversations';
import { installBridge, removeBridge } from '../../testing/fakeBridge';
import { emptyCharacterFields } from '../../model/characterFields';

const chapter = (id: string, content: string): Chapter => ({ ...createChapterRecord(`章${id}`, 'n'), id, content });
const initial = useLibraryStore.getState();
const appendAiHistory = vi.fn(async (..._args: unknown[]) => null);
const updateCreativeData = vi.fn((data: CreativeData) => useLibraryStore.setState({ creativeData: data }));
let rendered: Rendered | null = null;
let prompts: string[] = [];
let answers: ((reply: unknown) => void)[] = [];

function installHost() {
  const postMessage = ({ args }: { args: { prompt: string } }) =>
    new Promise<string>((resolve) => {
      prompts.push(args.prompt);
      answers.push((reply) => resolve(JSON.stringify(reply)));
    });
  installBridge(postMessage);
}

/** Answers the oldest waiting request: a text, or with "!" before it the command's error text. */
function answer(value: string) {
  reply(value.startsWith('!') ? { ok: false, error: value.slice(1) } : { ok: true, value });
}

function reply(hostReply: unknown, index = 0) {
  answers.splice(index, 1)[0]?.(hostReply);
}

/** The panel's requests have reached the host, `count` in all. */
const asked = (count: number) => waitFor(() => expect(prompts).toHaveLength(count));

const panel = () => document.querySelector<HTMLElement>('[data-assistant-panel]')!;
const action = (id: string) => panel().querySelector(`[data-quick-action="${id}"]`);
const replyArea = () => panel().querySelector('[data-reply-area]')?.textContent ?? null;

function show() {
  rendered = render(<AssistantPanel creativeBridgeEnabled characterCardsEnabled plotCardsEnabled externalReference={null} onExternalReferenceHandled={() => {}} />);
}

beforeEach(() => {
  setCurrentLanguage('zh-CN');
  prompts = [];
  answers = [];
  installHost();
  applyAiConfiguration(AiProviderPresets.ollama);
  appendAiHistory.mockClear();
  updateCreativeData.mockClear();
  resetAssistantSession();
  setConversation('a', []);
  setConversation('b', []);
  useLibraryStore.setState({
    ...initial,
    chapters: [chapter('a', '<p>雪夜里她推开门。</p>'), chapter('b', '<p>第二章的开头。</p>')],
    currentChapterId: 'a',
    currentNovelId: 'n',
    creativeData: emptyCreativeData('n'),
    appendAiHistory: appendAiHistory as never,
    updateCreativeData,
  });
});
afterEach(() => {
  rendered?.unmount();
  rendered = null;
  removeBridge();
  applyAiConfiguration(AiProviderPresets.deepseek);
});

describe('the assistant panel', () => {
  it('a question belongs to the chapter it was asked in, even when the writer has moved on', async () => {
    show();
    typeInto(panel().querySelector('[data-question]'), '  她为什么回来？ ');
    press('Enter', panel().querySelector('[data-question]')!);
    await asked(1);
    expect(prompts[0]).toContain('【用户请求】\n她为什么回来？');
    expect(prompts[0]).toContain('【当前章节内容（最多2000字）】\n雪夜里她推开门。');
    act(() => useLibraryStore.setState({ currentChapterId: 'b' }));
    answer('<b>因为</b>她放不下。');
    await waitFor(() => expect(appendAiHistory).toHaveBeenCalledTimes(1));
    expect(replyArea()).toBeNull();
    expect(appendAiHistory).toHaveBeenCalledWith('a', expect.objectContaining({ kind: 'question', label: '我的问题', content: '<b>因为</b>她放不下。' }));
    act(() => useLibraryStore.setState({ currentChapterId: 'a' }));
    await waitFor(() => expect(replyArea()).toContain('她为什么回来？'));
    // Model output is text, never markup.
    expect(panel().querySelector('[data-conversation] b')).toBeNull();
    expect(replyArea()).toContain('<b>因为</b>她放不下。');
  });

  it('a chapter action asks for its draft kinds and offers the draft; a malformed reply still shows its text', async () => {
    show();
    click(action('next'));
    await asked(1);
    expect(prompts[0]).toContain('"draft":{"outline":[{"title":"Short beat title"');
    // The running action rests; the others stay usable.
    expect(action('next')?.hasAttribute('disabled')).toBe(true);
    expect(action('plot')?.hasAttribute('disabled')).toBe(false);
    answer('{"answer":"下一章让雪停。","draft":{"outline":[{"title":"雪停","detail":"清晨"}],"plotCards":[]}}');
    await waitFor(() => expect(replyArea()).toContain('下一章让雪停。'));
    expect(panel().querySelector('[data-turn="assistant"]')?.textContent).toContain('下一章让雪停。');
    click(action('twist'));
    await asked(2);
    answer('{"answer": 断掉的');
    await waitFor(() => expect(replyArea()).toContain('{"answer": 断掉的'));
    expect([...panel().querySelectorAll('button')].some((button) => button.textContent?.startsWith('预览并采用'))).toBe(false);
  });

  it('a draft is previewed in the adopt dialog and merged into the story workspace, with what was added and filled', async () => {
    useLibraryStore.setState({
      creativeData: {
        ...emptyCreativeData('n'),
        outlineText: '# 总纲 ',
        characters: [{ id: 'c1', name: '林晚', ...emptyCharacterFields(), role: '主角', customFields: [], position: 0 }],
      },
    });
    show();
    click(action('next'));
    await asked(1);
    answer(
      JSON.stringify({
        answer: '下一章让雪停。',
        draft: {
          outline: [{ title: '雪停', detail: '清晨' }],
          characters: [{ name: '林 晚', role: '配角', traits: '怕黑' }],
          plotCards: [{ title: '旧信', detail: '她烧掉了信', completed: false }],
        },
      }),
    );
    await waitFor(() => expect(byName(panel(), '预览并采用 · 3 项')).toBeDefined());
    click(byName(panel(), '预览并采用 · 3 项'));
    const dialog = document.querySelector('[role="dialog"][aria-label="采用到创作资料"]');
    expect(dialog?.textContent).toContain('雪停');
    expect(dialog?.textContent).toContain('已有人物：只补充空白字段，不覆盖原内容。');
    click([...dialog!.querySelectorAll('button')].find((button) => button.textContent === '确认采用'));
    expect(document.querySelector('[aria-label="采用到创作资料"]')).toBeNull();
    const saved = updateCreativeData.mock.calls[0]![0];
    expect(saved.outline.map((beat) => [beat.title, beat.chapterId])).toEqual([['雪停', 'a']]);
    expect(saved.outlineText).toBe('# 总纲\n\n## 雪停\n清晨');
    // The namesake keeps its role; only its blank traits are filled.
    expect(saved.characters.map((character) => [character.name, character.role, character.traits])).toEqual([['林晚', '主角', '怕黑']]);
    expect(saved.plotCards.map((card) => [card.title, card.chapterId, card.completed])).toEqual([['旧信', 'a', false]]);
    expect(panel().textContent).toContain('已新增 2 项，并补全 1 张人物卡。');
  });

  it('a failure shows its message, with the way to the AI settings when it is about the key', async () => {
    const opened = vi.fn();
    window.addEventListener(OPEN_SETTINGS_EVENT, opened);
    show();
    click(action('feedback'));
    await asked(1);
    answer('!当前模型服务需要 API Key，请点击右上角“设置”。');
    await waitFor(() => expect(panel().querySelector('[data-ai-error]')?.textContent).toContain('AI 请求不会修改正文'));
    click(byName(panel(), '打开 AI 设置'));
    expect(opened).toHaveBeenCalledTimes(1);
    click(action('feedback'));
    await asked(2);
    answer('!无法连接 AI 服务（ollama）：Connection refused');
    await waitFor(() => expect(action('feedback')?.hasAttribute('disabled')).toBe(false));
    expect(byName(panel(), '打开 AI 设置')).toBeUndefined();
    window.removeEventListener(OPEN_SETTINGS_EVENT, opened);
  });

  it('a selection edit needs a selection of this chapter, then goes through the editor', async () => {
    show();
    click(action('polish'));
    expect(replyArea()).toContain('请先在中间编辑器里选中要处理的一段文字');
    expect(prompts).toHaveLength(0);
    act(() => {
      window.dispatchEvent(new CustomEvent(EDITOR_SELECTION_EVENT, { detail: { chapterId: 'a', from: 1, to: 9, text: '雪夜里她推开门。' } }));
    });
    click(action('polish'));
    await asked(1);
    expect(prompts[0]).toContain('【选中文本】\n雪夜里她推开门。');
    answer('```text\n雪夜里，她轻轻推开门。\n```');
    await waitFor(() => expect(appendAiHistory).toHaveBeenCalledTimes(1));
    expect(appendAiHistory).toHaveBeenCalledWith('a', expect.objectContaining({ kind: 'polish', content: '雪夜里，她轻轻推开门。' }));

    click(byName(panel(), '替换选中文字'));
    expect(replyArea()).toContain('没有找到当前编辑器');
    const edits: AiEditRequest[] = [];
    const onEdit = (event: Event) => {
      const request = (event as CustomEvent<AiEditRequest>).detail;
      edits.push(request);
      request.respond(true);
    };
    window.addEventListener(AI_EDIT_EVENT, onEdit);
    // The error hides the pending edit; the saved edit comes back once it is cleared by a new selection edit.
    click(action('optimize'));
    await asked(2);
    answer('雪夜，她推门。');
    await waitFor(() => expect(action('optimize')?.hasAttribute('disabled')).toBe(false));
    click(byName(panel(), '替换选中文字'));
    window.removeEventListener(AI_EDIT_EVENT, onEdit);
    expect(edits).toEqual([expect.objectContaining({ chapterId: 'a', from: 1, to: 9, text: '雪夜里她推开门。', replacement: '雪夜，她推门。' })]);
    expect(replyArea()).toContain('已替换选中的文字。');
  });

  it('the companion\'s request runs as a fresh rescue conversation', async () => {
    show();
    act(() => requestAiAction('我卡住了，帮帮我'));
    await asked(1);
    expect(prompts[0]).toContain('【用户请求】\n我卡住了，帮帮我');
    answer('先让她说一句谎话。');
    await waitFor(() => expect(panel().querySelector('[data-reply-label]')?.textContent).toBe('卡文急救'));
    expect(appendAiHistory).toHaveBeenCalledWith('a', expect.objectContaining({ kind: 'rescue' }));
  });

  it('a running request can be cancelled: its answer never lands, and the other actions stay usable meanwhile', async () => {
    show();
    click(action('feedback'));
    await asked(1);
    click(action('continue'));
    await asked(2);
    expect(prompts).toHaveLength(2);
    expect([...panel().querySelectorAll('[data-thinking]')].map((row) => row.getAttribute('data-thinking'))).toEqual(['feedback', 'continue']);
    click(panel().querySelector('[data-thinking="feedback"] [data-cancel-request]'));
    await waitFor(() => expect(panel().querySelector('[data-thinking="feedback"]')).toBeNull());
    expect(action('feedback')?.hasAttribute('disabled')).toBe(false);
    answer('迟到的点评。');
    answer('她继续往前走。');
    await waitFor(() => expect(replyArea()).toContain('她继续往前走。'));
    expect(replyArea()).not.toContain('迟到的点评');
    expect(replyArea()).toContain('她继续往前走。');
    expect(panel().querySelector('[data-thinking]')).toBeNull();
    expect(appendAiHistory.mock.calls.map((call) => [call[0], (call[1] as { kind: string }).kind])).toEqual([['a', 'continue']]);
  });

  it('requests of two chapters run side by side, and each answer and failure lands in its own chapter', async () => {
    show();
    click(action('plot'));
    await asked(1);
    act(() => useLibraryStore.setState({ currentChapterId: 'b' }));
    await waitFor(() => expect(panel().querySelector('[data-thinking]')).toBeNull());
    expect(action('plot')?.hasAttribute('disabled')).toBe(false);
    click(action('plot'));
    click(action('feedback'));
    await asked(3);
    expect(prompts[1]).toContain('第二章的开头。');
    answer('甲章的情节。');
    await waitFor(() => expect(appendAiHistory).toHaveBeenCalledTimes(1));
    expect(replyArea()).not.toContain('甲章的情节。');
    answer('乙章的情节。');
    await waitFor(() => expect(replyArea()).toContain('乙章的情节。'));
    // The host's time-out, while the writer is back in the first chapter: it shows in the second.
    act(() => useLibraryStore.setState({ currentChapterId: 'a' }));
    await waitFor(() => expect(replyArea()).toContain('甲章的情节。'));
    reply({ ok: false, error: { code: 'AI_TIMEOUT', message: '无法连接 AI 服务（ollama）：Operation timed out after 600000 milliseconds' } });
    await waitFor(() => expect(panel().querySelector('[data-ai-error]')).toBeNull());
    expect(replyArea()).toContain('甲章的情节。');
    expect(panel().querySelector('[data-ai-error]')).toBeNull();
    act(() => useLibraryStore.setState({ currentChapterId: 'b' }));
    await waitFor(() => expect(panel().querySelector('[data-ai-error-text]')?.textContent).toBe('AI 服务没有在限定时间内回复（超时），这次请求没有自动重发。'));
    expect(panel().querySelector('[data-ai-error-detail]')?.textContent).toContain('Operation timed out');
    expect(appendAiHistory.mock.calls.map((call) => [call[0], (call[1] as { content: string }).content])).toEqual([
      ['a', '甲章的情节。'],
      ['b', '乙章的情节。'],
    ]);
  });

  it('a provider\'s failure is named by its status, with the provider\'s own words folded under it; a later answer clears it', async () => {
    show();
    click(action('feedback'));
    await asked(1);
    reply({ ok: false, error: { code: 'AI_HTTP_STATUS', message: 'The server had an error while processing your request.', status: 500 } });
    await waitFor(() => expect(panel().querySelector('[data-ai-error-text]')?.textContent).toBe('AI 服务出了故障（HTTP 500），请稍后再试。'));
    const detail = panel().querySelector('details[data-ai-error-detail]');
    expect(detail?.hasAttribute('open')).toBe(false);
    expect(detail?.textContent).toContain('The server had an error while processing your request.');
    click(action('plot'));
    await asked(2);
    answer('换个情节。');
    await waitFor(() => expect(action('plot')?.hasAttribute('disabled')).toBe(false));
    expect(panel().querySelector('[data-ai-error]')).toBeNull();
  });

  it('story memory on its way is cancelled from the story tab, and no error shows', async () => {
    const long = `<p>${'雪夜里她推开门，风很大。'.repeat(12)}</p>`;
    const cancelChapterMemory = vi.fn(() => useLibraryStore.setState({ memoryLoadingChapterId: null }));
    useLibraryStore.setState({ chapters: [{ ...chapter('a', long) }], memoryLoadingChapterId: 'a', cancelChapterMemory });
    show();
    click(panel().querySelector('[data-assistant-tab="story"]'));
    expect(panel().querySelector('[data-refresh-memory]')?.hasAttribute('disabled')).toBe(true);
    click(panel().querySelector('[data-cancel-memory]'));
    expect(cancelChapterMemory).toHaveBeenCalledWith('a');
    expect(panel().querySelector('[data-cancel-memory]')).toBeNull();
    expect(panel().querySelector('[data-refresh-memory]')?.hasAttribute('disabled')).toBe(false);
    expect(panel().querySelector('[data-ai-error]')).toBeNull();
  });

  it('story memory without a provider says a key is needed, and a memory made later clears that', async () => {
    const long = `<p>${'雪夜里她推开门，风很大。'.repeat(12)}</p>`;
    const refreshChapterMemory = vi.fn(async () => {
      throw '当前模型服务需要 API Key，请点击右上角“设置”。';
    });
    useLibraryStore.setState({ chapters: [{ ...chapter('a', long) }], refreshChapterMemory: refreshChapterMemory as never });
    show();
    click(panel().querySelector('[data-assistant-tab="story"]'));
    click(panel().querySelector('[data-refresh-memory]'));
    await waitFor(() => expect(panel().querySelector('[data-ai-error-text]')?.textContent).toBe('当前模型服务需要 API Key，请点击右上角“设置”。'));
    expect(byName(panel(), '打开 AI 设置')).toBeDefined();
    act(() =>
      useLibraryStore.setState({
        chapters: [{ ...chapter('a', long), outline: [{ title: '开门', detail: '风很大' }], analysisUpdatedAt: '2026-05-01T00:00:00.000Z' }],
      }),
    );
    await waitFor(() => expect(panel().querySelector('[data-ai-error]')).toBeNull());
  });
});
