import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setCurrentLanguage } from '../../i18n/language';
import { AiProviderPresets } from '../../model/aiConfiguration';
import { createChapterRecord } from '../../model/constructors';
import type { Chapter } from '../../model/records';
import { useStorySearchState } from '../../search/storySearchState';
import { waitFor } from '@testing-library/react';
import { byName, click, press, render, typeInto, type Rendered } from '../../testing/domTesting';
import { applyAiConfiguration } from '../aiRequest';
import { AiStorySearchTab } from './AiStorySearchTab';
import { installBridge, removeBridge } from '../../testing/fakeBridge';

const chapter = (id: string, title: string): Chapter => ({ ...createChapterRecord(title, 'n'), id, title, summary: `${title}的摘要` });
const chapters = [chapter('a', '第一章 雪夜'), chapter('b', '第二章 渡口'), chapter('c', '')];
let rendered: Rendered | null = null;
let reply: { ok: boolean; value?: string; error?: unknown } | null;
const prompts: string[] = [];
/** Answers the request still waiting (when `reply` was null as it was sent). */
let answerLate: ((text: string) => void) | null = null;

beforeEach(() => {
  setCurrentLanguage('zh-CN');
  prompts.length = 0;
  applyAiConfiguration(AiProviderPresets.ollama);
  useStorySearchState.setState({ ai: { question: '', answer: '', error: null, errorDetail: '', busy: false } });
  answerLate = null;
  const postMessage = async ({ args }: { args: { prompt: string } }) => {
    prompts.push(args.prompt);
    if (reply === null) return new Promise<string>((resolve) => (answerLate = (text) => resolve(JSON.stringify({ ok: true, value: text }))));
    return JSON.stringify(reply);
  };
  installBridge(postMessage);
});
afterEach(() => {
  rendered?.unmount();
  rendered = null;
  removeBridge();
  applyAiConfiguration(AiProviderPresets.deepseek);
});

describe('the AI story search tab', () => {
  it('asks with the archive, shows the answer as text and jumps to the chapters it names', async () => {
    const onJump = vi.fn();
    rendered = render(<AiStorySearchTab chapters={chapters} onJump={onJump} />);
    const box = rendered.container.querySelector('[data-story-question]')!;
    typeInto(box, ' 钥匙在哪？ ');
    reply = { ok: true, value: '在<b>第二章 渡口</b>里。' };
    press('Enter', box);
    await waitFor(() => expect(prompts).toHaveLength(0));
    (box as HTMLElement).dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', ctrlKey: true, bubbles: true }));
    await waitFor(() => expect(rendered?.container.querySelector('[data-story-answer]')).not.toBeNull());
    expect(prompts[0]).toContain('【2. 第二章 渡口】\n摘要：第二章 渡口的摘要');
    expect(prompts[0]).toContain('【作者要查的问题】\n钥匙在哪？\n');
    const answer = rendered.container.querySelector('[data-story-answer]')!;
    expect(answer.textContent).toContain('在<b>第二章 渡口</b>里。');
    expect(answer.querySelector('b')).toBeNull();
    const jumps = [...rendered.container.querySelectorAll('[data-story-jumps] button')].map((button) => button.textContent);
    expect(jumps).toEqual(['第二章 渡口']);
    click(byName(rendered.container, '第二章 渡口'));
    expect(onJump).toHaveBeenCalledWith('b');
  });

  it('shows a failure with the way to the AI settings when it is about the key', async () => {
    rendered = render(<AiStorySearchTab chapters={chapters} onJump={() => {}} />);
    typeInto(rendered.container.querySelector('[data-story-question]'), '问');
    reply = { ok: false, error: '当前模型服务需要 API Key，请点击右上角“设置”。' };
    click(byName(rendered.container, '搜索剧情'));
    await waitFor(() => expect(rendered?.container.querySelector('[role="alert"]')?.textContent).toContain('当前模型服务需要 API Key'));
    expect(byName(rendered.container, '打开 AI 设置')).toBeDefined();
  });

  it('names what happened in a sentence, with the provider’s words folded under it', async () => {
    rendered = render(<AiStorySearchTab chapters={chapters} onJump={() => {}} />);
    typeInto(rendered.container.querySelector('[data-story-question]'), '问');
    reply = { ok: false, error: { code: 'AI_HTTP_STATUS', status: 429, message: 'Rate limit reached for requests' } };
    click(byName(rendered.container, '搜索剧情'));
    await waitFor(() =>
      expect(rendered?.container.querySelector('[data-ai-error-text]')?.textContent).toBe('AI 服务暂时不接受请求（HTTP 429）：请求太频繁或额度已用完，请稍后再试。'),
    );
    const detail = rendered.container.querySelector<HTMLDetailsElement>('[data-ai-error-detail]')!;
    expect(detail.open).toBe(false);
    expect(detail.textContent).toContain('Rate limit reached for requests');
  });

  it('a search that gets no answer can be cancelled, and its late answer is not shown', async () => {
    rendered = render(<AiStorySearchTab chapters={chapters} onJump={() => {}} />);
    typeInto(rendered.container.querySelector('[data-story-question]'), '钥匙在哪？');
    reply = null;
    click(byName(rendered.container, '搜索剧情'));
    await waitFor(() => expect(answerLate).not.toBeNull());
    click(rendered.container.querySelector('[data-cancel-search]'));
    await waitFor(() => expect(useStorySearchState.getState().ai.busy).toBe(false));
    expect(rendered.container.querySelector('[data-cancel-search]')).toBeNull();
    expect(rendered.container.querySelector('[role="alert"]')).toBeNull();
    answerLate?.('在第二章。');
    await waitFor(() => expect(rendered?.container.querySelector('[data-story-answer]')).toBeNull());
    expect(useStorySearchState.getState().ai.answer).toBe('');
  });
});
