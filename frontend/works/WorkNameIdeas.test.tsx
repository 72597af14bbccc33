// Title ideas in the dialog for a new or renamed work: a request on its way can be cancelled there.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { applyAiConfiguration } from '../ai/aiRequest';
import { setCurrentLanguage } from '../i18n/language';
import { AiProviderPresets } from '../model/aiConfiguration';
import { useLibraryStore } from '../store';
import { byName, click, render, settle, type Rendered } from '../testing/domTesting';
import { installBridge, removeBridge } from '../testing/fakeBridge';
import { WorkNameIdeas } from './WorkNameIdeas';

const initial = useLibraryStore.getState();
let rendered: Rendered | null = null;
let answers: ((names: string) => void)[] = [];
const box = () => document.querySelector<HTMLElement>('[data-work-name-ideas]')!;
const ask = () => byName(box(), 'AI 帮我取名');
const chips = () => [...box().querySelectorAll('.flex-wrap button')].map((chip) => chip.textContent);

async function answer(names: string) {
  answers.shift()?.(names);
  await settle();
  await settle();
}

beforeEach(() => {
  setCurrentLanguage('zh-CN');
  answers = [];
  useLibraryStore.setState({ ...initial, currentNovelId: null });
  applyAiConfiguration(AiProviderPresets.ollama);
  installBridge(() => new Promise<string>((resolve) => answers.push((value) => resolve(JSON.stringify({ ok: true, value })))));
});
afterEach(() => {
  rendered?.unmount();
  rendered = null;
  removeBridge();
  applyAiConfiguration(AiProviderPresets.deepseek);
});

describe('the title ideas of the work dialog', () => {
  it('a request on its way is cancelled: the button is usable at once, the late names show nowhere, the next request answers', async () => {
    const onPick = vi.fn();
    rendered = render(<WorkNameIdeas request={{ kind: 'new', projectType: 'novel' }} name="雪夜" onPick={onPick} />);
    click(ask());
    await settle();
    expect(ask()?.hasAttribute('disabled')).toBe(true);
    click(box().querySelector('[data-cancel-naming]'));
    expect(box().querySelector('[data-cancel-naming]')).toBeNull();
    expect(ask()?.hasAttribute('disabled')).toBe(false);
    await answer('["甲","乙"]');
    expect(chips()).toEqual([]);
    expect(box().querySelector('[role="alert"]')).toBeNull();

    click(ask());
    await settle();
    await answer('["丙","丁"]');
    expect(chips()).toEqual(['丙', '丁']);
  });
});
