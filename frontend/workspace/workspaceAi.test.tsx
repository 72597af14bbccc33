// The story workspace's AI buttons: naming a character from its card, and handing an item to the
// assistant panel through the desk's creative-reference event.
import { useEffect, useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { AssistantPanel } from '../ai/assistant/AssistantPanel';
import { applyAiConfiguration } from '../ai/aiRequest';
import { setCurrentLanguage } from '../i18n/language';
import { AiProviderPresets } from '../model/aiConfiguration';
import { createChapterRecord, createNovelRecord, emptyCreativeData } from '../model/constructors';
import type { CreativeData, StoryCharacter } from '../model/records';
import { useLibraryStore } from '../store';
import { CREATIVE_AI_REFERENCE_EVENT, deskRequestFor, type CreativeAiReference, type WorkspaceTab } from '../deskContract/deskEvents';
import { installBridge, removeBridge } from '../testing/fakeBridge';
import { waitFor } from '@testing-library/react';
import { answerAppDialog, appDialogMessage, byName, click, render, type Rendered } from '../testing/domTesting';
import { emptyCharacterFields } from '../model/characterFields';
import { StoryWorkspaceDialog } from './StoryWorkspaceDialog';

const initial = useLibraryStore.getState();
const person = (id: string, name: string, extra: Partial<StoryCharacter> = {}): StoryCharacter => ({
  id,
  name,
  ...emptyCharacterFields(),
  customFields: [],
  position: 0,
  ...extra,
});

let rendered: Rendered | null = null;
let prompts: string[] = [];
let answers: ((value: string) => void)[] = [];
const flushCreativeData = vi.fn(async () => {});

beforeEach(() => {
  setCurrentLanguage('zh-CN');
  prompts = [];
  answers = [];
  installBridge(({ args }: { args: { prompt: string } }) =>
    new Promise<string>((resolve) => {
      prompts.push(args.prompt);
      answers.push((value) => resolve(JSON.stringify(value.startsWith('!') ? { ok: false, error: value.slice(1) } : { ok: true, value })));
    }),
  );
  applyAiConfiguration(AiProviderPresets.ollama);
  flushCreativeData.mockClear();
  const chapter = { ...createChapterRecord('第一章', 'n'), id: 'a', content: '<p>林晚在雪夜里等车。</p>' };
  useLibraryStore.setState({
    ...initial,
    novels: [{ ...createNovelRecord('雪夜', []), id: 'n' }],
    currentNovelId: 'n',
    chapters: [chapter],
    currentChapterId: 'a',
    creativeData: {
      ...emptyCreativeData('n'),
      characters: [person('c1', '林晚', { role: '主角', traits: '怕黑' }), person('c2', '周川', { position: 1 })],
    },
    updateCreativeData: (data: CreativeData) => useLibraryStore.setState({ creativeData: data }),
    flushCreativeData,
  });
});
afterEach(() => {
  rendered?.unmount();
  rendered = null;
  removeBridge();
  applyAiConfiguration(AiProviderPresets.deepseek);
});

function answer(value: string) {
  answers.shift()?.(value);
}

const cards = () => [...document.querySelectorAll<HTMLElement>('[data-workspace-item="character"]')];
const nameOf = (index: number) => useLibraryStore.getState().creativeData.characters[index]?.name;
const chips = (card: HTMLElement) => [...card.querySelectorAll('[data-name-ideas] button')].map((chip) => chip.textContent);

/** The workspace and the assistant panel, joined by the desk's event the way the app shell joins them. */
function Desk() {
  const [tab, setTab] = useState<WorkspaceTab | null>('characters');
  const [reference, setReference] = useState<CreativeAiReference | null>(null);
  useEffect(() => {
    const onEvent = (event: Event) => {
      const request = deskRequestFor(event.type, (event as CustomEvent).detail);
      if (request?.kind === 'creativeAiReference') setReference(request.detail);
    };
    window.addEventListener(CREATIVE_AI_REFERENCE_EVENT, onEvent);
    return () => window.removeEventListener(CREATIVE_AI_REFERENCE_EVENT, onEvent);
  }, []);
  return (
    <>
      <StoryWorkspaceDialog tab={tab} onTabChange={setTab} onClose={() => setTab(null)} onPin={() => {}} />
      <AssistantPanel
        creativeBridgeEnabled
        characterCardsEnabled
        plotCardsEnabled
        externalReference={reference}
        onExternalReferenceHandled={() => setReference(null)}
      />
    </>
  );
}

describe('naming a character from its card', () => {
  it('offers the names as chips under that card; a chip names the character and the chips go', async () => {
    rendered = render(<Desk />);
    click(byName(cards()[0]!, '根据人物卡 AI 取名'));
    await waitFor(() => expect(answers).toHaveLength(1));
    expect(prompts[0]).toContain('作品：雪夜\n角色定位：主角');
    expect(prompts[0]).toContain('性格与特征：怕黑');
    expect(prompts[0]).toMatch(/已有名字：周川$/);
    // Every naming button waits while one naming runs.
    expect(byName(cards()[1]!, '根据人物卡 AI 取名')?.hasAttribute('disabled')).toBe(true);
    answer('```json\n["谢朝露", "江暮雪", "谢朝露", "1. 沈"]\n```');
    await waitFor(() => expect(chips(cards()[0]!)).toEqual(['谢朝露', '江暮雪', '沈']));
    expect(chips(cards()[1]!)).toEqual([]);
    expect(cards()[0]!.textContent).toContain('点击采用名字 · 本次已消耗 1 次 AI');
    click([...cards()[0]!.querySelectorAll('[data-name-ideas] button')][1]);
    expect(nameOf(0)).toBe('江暮雪');
    expect(document.querySelector('[data-name-ideas]')).toBeNull();
  });

  it.each([
    ['a reply without a usable name', 'json', 'AI 没有返回可用名字，请重试。'],
    ['a failed request', '!AI 服务暂时没有返回内容。', 'AI 服务暂时没有返回内容。'],
  ])('%s is shown in a message, and nothing changes', async (_name, reply, message) => {
    rendered = render(<Desk />);
    click(byName(cards()[1]!, '根据人物卡 AI 取名'));
    await waitFor(() => expect(answers).toHaveLength(1));
    answer(reply);
    await waitFor(() => expect(appDialogMessage()).toBe(message));
    answerAppDialog(true);
    await waitFor(() => expect(byName(cards()[0]!, '根据人物卡 AI 取名')?.hasAttribute('disabled')).toBe(false));
    expect([nameOf(0), nameOf(1)]).toEqual(['林晚', '周川']);
    expect(document.querySelector('[data-name-ideas]')).toBeNull();
    expect(byName(cards()[0]!, '根据人物卡 AI 取名')?.hasAttribute('disabled')).toBe(false);
  });

  it('a naming is cancelled from its card: the buttons are usable at once, its late answer shows nothing', async () => {
    rendered = render(<Desk />);
    click(byName(cards()[0]!, '根据人物卡 AI 取名'));
    await waitFor(() => expect(answers).toHaveLength(1));
    expect(cards()[1]!.querySelector('[data-cancel-naming]')).toBeNull();
    click(cards()[0]!.querySelector('[data-cancel-naming]'));
    expect(cards()[0]!.querySelector('[data-cancel-naming]')).toBeNull();
    expect(byName(cards()[1]!, '根据人物卡 AI 取名')?.hasAttribute('disabled')).toBe(false);
    answer('["谢朝露", "江暮雪"]');
    await waitFor(() => expect(document.querySelector('[data-name-ideas]')).toBeNull());
    expect(appDialogMessage()).toBeNull();

    click(byName(cards()[1]!, '根据人物卡 AI 取名'));
    await waitFor(() => expect(answers).toHaveLength(1));
    answer('["沈"]');
    await waitFor(() => expect(chips(cards()[1]!)).toEqual(['沈']));
  });
});

describe('sending a workspace item to the AI', () => {
  it('puts the request into the question box and the item into the context, saves and closes the workspace', async () => {
    rendered = render(<Desk />);
    click(byName(cards()[0]!, '交给 AI'));
    await waitFor(() => expect(document.querySelector('[aria-label="创作资料"]')).toBeNull());
    expect(flushCreativeData).toHaveBeenCalled();
    expect(document.querySelector('[aria-label="创作资料"]')).toBeNull();
    const box = document.querySelector<HTMLTextAreaElement>('[data-question]')!;
    expect(box.value).toBe('请结合当前故事，帮我检查并完善人物“林晚”的设定。');
    expect(document.querySelector('[data-assistant-panel]')?.textContent).toContain('已带入 AI：林晚');
    // Nothing is sent until the writer sends it; then the character goes along as context.
    expect(prompts).toHaveLength(0);
    click(byName(document.querySelector('[data-assistant-panel]')!, '发送'));
    await waitFor(() => expect(prompts).toHaveLength(1));
    expect(prompts[0]).toContain('【人物设定】\n- 林晚: 主角；怕黑');
    expect(prompts[0]).toContain('【用户请求】\n请结合当前故事，帮我检查并完善人物“林晚”的设定。');
  });
});
