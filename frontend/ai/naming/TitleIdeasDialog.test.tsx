import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setCurrentLanguage } from '../../i18n/language';
import { AiProviderPresets } from '../../model/aiConfiguration';
import { emptyCreativeData } from '../../model/constructors';
import { useLibraryStore } from '../../store';
import { waitFor } from '@testing-library/react';
import { byName, click, render, typeInto, type Rendered } from '../../testing/domTesting';
import { testNovel } from '../../testing/testRecords';
import { applyAiConfiguration } from '../aiRequest';
import { TitleIdeasDialog } from './TitleIdeasDialog';
import { installBridge, removeBridge } from '../../testing/fakeBridge';

const initial = useLibraryStore.getState();
const renameNovel = vi.fn(async (_id: string, _name: string) => {});
let rendered: Rendered | null = null;
let reply: { ok: boolean; value?: string; error?: string } | null;
const prompts: string[] = [];
let answerLate: ((text: string) => void) | null = null;
const dialog = () => document.querySelector<HTMLElement>('[role="dialog"][aria-label="AI 作品取名"]')!;
const draft = () => dialog().querySelector<HTMLInputElement>('[data-title-draft]')!;

beforeEach(() => {
  setCurrentLanguage('zh-CN');
  prompts.length = 0;
  renameNovel.mockReset().mockResolvedValue(undefined);
  applyAiConfiguration(AiProviderPresets.ollama);
  useLibraryStore.setState({ ...initial, novels: [testNovel('n', '雪夜')], currentNovelId: 'n', creativeData: emptyCreativeData('n'), chapters: [], renameNovel });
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

describe('the title ideas dialog', () => {
  it('proposes six titles from an answer of eight, and renames only on confirmation', async () => {
    const onClose = vi.fn();
    rendered = render(<TitleIdeasDialog open novelId="n" onClose={onClose} />);
    expect(draft().value).toBe('雪夜');
    reply = { ok: true, value: '["甲","乙","丙","丁","戊","己","庚","辛"]' };
    click(byName(dialog(), '生成 6 个书名 · 消耗 1 次'));
    await waitFor(() => expect(dialog().querySelectorAll('[data-title-ideas] button')).toHaveLength(6));
    expect(prompts[0]).toContain('当前暂定名：雪夜\n故事大纲：\n人物：\n章节摘要：');
    const chips = [...dialog().querySelectorAll('[data-title-ideas] button')];
    expect(chips.map((chip) => chip.textContent)).toEqual(['甲', '乙', '丙', '丁', '戊', '己']);
    click(chips[1]);
    expect(draft().value).toBe('乙');
    expect(renameNovel).not.toHaveBeenCalled();
    click(byName(dialog(), '确认改名'));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(renameNovel).toHaveBeenCalledWith('n', '乙');
    expect(onClose).toHaveBeenCalled();
  });

  it('says so when nothing usable comes back, and keeps the dialog open on a refused rename', async () => {
    const onClose = vi.fn();
    rendered = render(<TitleIdeasDialog open novelId="n" onClose={onClose} />);
    reply = { ok: true, value: '  ' };
    click(byName(dialog(), '生成 6 个书名 · 消耗 1 次'));
    await waitFor(() => expect(dialog().querySelector('[role="alert"]')?.textContent).toContain('AI 没有返回可用书名，请重试。'));
    typeInto(draft(), '雨巷');
    expect(dialog().querySelector('[role="alert"]')).toBeNull();
    renameNovel.mockRejectedValueOnce(new Error('已经有一本同名小说了。'));
    click(byName(dialog(), '确认改名'));
    await waitFor(() => expect(dialog().querySelector('[role="alert"]')?.textContent).toContain('已经有一本同名小说了。'));
    expect(onClose).not.toHaveBeenCalled();
    typeInto(draft(), ' 雪夜 ');
    click(byName(dialog(), '确认改名'));
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('can be closed while the titles are on their way; the late answer shows nowhere', async () => {
    const onClose = vi.fn();
    rendered = render(<TitleIdeasDialog open novelId="n" onClose={onClose} />);
    reply = null;
    click(byName(dialog(), '生成 6 个书名 · 消耗 1 次'));
    await waitFor(() => expect(answerLate).not.toBeNull());
    const cancel = dialog().querySelector<HTMLButtonElement>('[data-title-ideas-cancel]')!;
    expect(cancel.disabled).toBe(false);
    click(cancel);
    expect(onClose).toHaveBeenCalledTimes(1);
    rendered.rerender(<TitleIdeasDialog open={false} novelId="n" onClose={onClose} />);
    answerLate?.('["甲","乙","丙","丁","戊","己"]');
    await waitFor(() => expect(document.querySelector('[role="dialog"]')).toBeNull());
    rendered.rerender(<TitleIdeasDialog open novelId="n" onClose={onClose} />);
    expect(dialog().querySelector('[data-title-ideas]')).toBeNull();
    expect(dialog().querySelector('[role="alert"]')).toBeNull();
    expect(byName(dialog(), '生成 6 个书名 · 消耗 1 次')?.hasAttribute('disabled')).toBe(false);
  });

  it('the titles on their way can be cancelled in the open dialog; the late answer shows nowhere, a new request does', async () => {
    rendered = render(<TitleIdeasDialog open novelId="n" onClose={() => {}} />);
    reply = null;
    click(byName(dialog(), '生成 6 个书名 · 消耗 1 次'));
    await waitFor(() => expect(answerLate).not.toBeNull());
    click(dialog().querySelector('[data-cancel-naming]'));
    expect(dialog().querySelector('[data-cancel-naming]')).toBeNull();
    expect(byName(dialog(), '生成 6 个书名 · 消耗 1 次')?.hasAttribute('disabled')).toBe(false);
    answerLate?.('["甲","乙","丙","丁","戊","己"]');
    await waitFor(() => expect(dialog().querySelector('[data-title-ideas]')).toBeNull());
    expect(dialog().querySelector('[role="alert"]')).toBeNull();
    reply = { ok: true, value: '["子","丑"]' };
    click(byName(dialog(), '生成 6 个书名 · 消耗 1 次'));
    await waitFor(() => expect([...dialog().querySelectorAll('[data-title-ideas] button')].map((chip) => chip.textContent)).toEqual(['子', '丑']));
  });
});
