// Title ideas in the dialog for a new or renamed work: a request on its way can be cancelled there.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { applyAiConfiguration } from '../ai/aiRequest';
import { setCurrentLanguage } from '../i18n/language';
import { AiProviderPresets } from '../model/aiConfiguration';
import { useLibraryStore } from '../store';
import { waitFor } from '@testing-library/react';
import { byName, click, render, type Rendered } from '../testing/domTesting';
import { installBridge, removeBridge } from '../testing/fakeBridge';
import { WorkNameIdeas } from './WorkNameIdeas';

const initial = useLibraryStore.getState();
let rendered: Rendered | null = null;
let answers: ((names: string) => void)[] = [];
const box = () => document.querySelector<HTMLElement>('[data-work-name-ideas]')!;
const ask = () => byName(box(), 'AI 帮我取名');
const chips = () => [...box().querySelectorAll('.flex-wrap button')].map((chip) => chip.textContent);

function answer(names: string) {
  answers.shift()?.(names);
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
    await waitFor(() => expect(answers).toHaveLength(1));
    expect(ask()?.hasAttribute('disabled')).toBe(true);
    click(box().querySelector('[data-cancel-naming]'));
    expect(box().querySelector('[data-cancel-naming]')).toBeNull();
    expect(ask()?.hasAttribute('disabled')).toBe(false);
    answer('["甲","乙"]');
    await waitFor(() => expect(chips()).toEqual([]));
    expect(box().querySelector('[role="alert"]')).toBeNull();

    click(ask());
    await waitFor(() => expect(answers).toHaveLength(1));
    answer('["丙","丁"]');
    await waitFor(() => expect(chips()).toEqual(['丙', '丁']));
  });
});
