import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { AI_EDIT_EVENT, EDITOR_SELECTION_EVENT, type AiEditRequest } from '../../editor/editorEvents';
import { setCurrentLanguage } from '../../i18n/language';
import { AiProviderPresets } from '../../model/aiConfiguration';
import { createChapterRecord, emptyCreativeData } from '../../model/constructors';
import type { Chapter, CreativeData } from '../../model/records';
import { useLibraryStore } from '../../store';
import { OPEN_SETTINGS_EVENT } from '../../shell/deskEvents';
import { byName, click, press, render, settle, typeInto, type Rendered } from '../../testing/domTesting';
import { applyAiConfiguration } from '../aiRequest';
import { requestAiAction } from '../rescueRequest';
import { AssistantPanel } from './AssistantPanel';
import { setConversation } from './conversations';
import { installBridge, removeBridge } from '../../testing/fakeBridge';
import { emptyCharacterFields } from '../../workspace/characterFields';

const chapter = (id: string, content: string): Chapter => ({ ...createChapterRecord(`章${id}`, 'n'), id, content });
const initial = useLibraryStore.getState();
const appendAiHistory = vi.fn(async (..._args: unknown[]) => null);
const updateCreativeData = vi.fn((data: CreativeData) => useLibraryStore.setState({ creativeData: data }));
let rendered: Rendered | null = null;
let prompts: string[] = [];
let answers: ((value: string) => void)[] = [];

function installHost() {
  const postMessage = ({ args }: { args: { prompt: string } }) =>
    new Promise<string>((resolve) => {
      prompts.push(args.prompt);
      answers.push((value) => resolve(JSON.stringify(value.startsWith('!') ? { ok: false, error: value.slice(1) } : { ok: true, value })));
    });
  installBridge(postMessage);
}

async function answer(value: string) {
  answers.shift()?.(value);
  await settle();
  await settle();
}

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
    await settle();
    expect(prompts[0]).toContain('【用户请求】\n她为什么回来？');
    expect(prompts[0]).toContain('【当前章节内容（最多2000字）】\n雪夜里她推开门。');
    act(() => useLibraryStore.setState({ currentChapterId: 'b' }));
    await answer('<b>因为</b>她放不下。');
    expect(replyArea()).toBeNull();
    expect(appendAiHistory).toHaveBeenCalledWith('a', expect.objectContaining({ kind: 'question', label: '我的问题', content: '<b>因为</b>她放不下。' }));
    act(() => useLibraryStore.setState({ currentChapterId: 'a' }));
    await settle();
    expect(replyArea()).toContain('她为什么回来？');
    // Model output is text, never markup.
    expect(panel().querySelector('[data-conversation] b')).toBeNull();
    expect(replyArea()).toContain('<b>因为</b>她放不下。');
  });

  it('a chapter action asks for its draft kinds and offers the draft; a malformed reply still shows its text', async () => {
    show();
    click(action('next'));
    await settle();
    expect(prompts[0]).toContain('"draft":{"outline":[{"title":"Short beat title"');
    expect(action('plot')?.hasAttribute('disabled')).toBe(true);
    await answer('{"answer":"下一章让雪停。","draft":{"outline":[{"title":"雪停","detail":"清晨"}],"plotCards":[]}}');
    expect(replyArea()).toContain('下一章让雪停。');
    expect(panel().querySelector('[data-turn="assistant"]')?.textContent).toContain('下一章让雪停。');
    click(action('twist'));
    await settle();
    await answer('{"answer": 断掉的');
    expect(replyArea()).toContain('{"answer": 断掉的');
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
    await settle();
    await answer(
      JSON.stringify({
        answer: '下一章让雪停。',
        draft: {
          outline: [{ title: '雪停', detail: '清晨' }],
          characters: [{ name: '林 晚', role: '配角', traits: '怕黑' }],
          plotCards: [{ title: '旧信', detail: '她烧掉了信', completed: false }],
        },
      }),
    );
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
    await settle();
    await answer('!当前模型服务需要 API Key，请点击右上角“设置”。');
    expect(panel().querySelector('[data-ai-error]')?.textContent).toContain('AI 请求不会修改正文');
    click(byName(panel(), '打开 AI 设置'));
    expect(opened).toHaveBeenCalledTimes(1);
    click(action('feedback'));
    await settle();
    await answer('!无法连接 AI 服务（ollama）：Connection refused');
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
    await settle();
    expect(prompts[0]).toContain('【选中文本】\n雪夜里她推开门。');
    await answer('```text\n雪夜里，她轻轻推开门。\n```');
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
    await settle();
    await answer('雪夜，她推门。');
    click(byName(panel(), '替换选中文字'));
    window.removeEventListener(AI_EDIT_EVENT, onEdit);
    expect(edits).toEqual([expect.objectContaining({ chapterId: 'a', from: 1, to: 9, text: '雪夜里她推开门。', replacement: '雪夜，她推门。' })]);
    expect(replyArea()).toContain('已替换选中的文字。');
  });

  it('the companion\'s request runs as a fresh rescue conversation', async () => {
    show();
    act(() => requestAiAction('我卡住了，帮帮我'));
    await settle();
    expect(prompts[0]).toContain('【用户请求】\n我卡住了，帮帮我');
    await answer('先让她说一句谎话。');
    expect(panel().querySelector('[data-reply-label]')?.textContent).toBe('卡文急救');
    expect(appendAiHistory).toHaveBeenCalledWith('a', expect.objectContaining({ kind: 'rescue' }));
  });
});
