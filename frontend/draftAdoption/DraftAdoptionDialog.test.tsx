import { useLayoutEffect } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setCurrentLanguage } from '../i18n/language';
import { emptyCreativeData } from '../model/constructors';
import { OUTLINE_TEXT_LENGTH } from '../model/normalize';
import type { CreativeData } from '../model/records';
import { click, render, type Rendered } from '../testing/domTesting';
import { emptyCharacterFields } from '../model/characterFields';
import { DraftAdoptionDialog } from './DraftAdoptionDialog';
import type { CreativeDraft } from './draftAdoption';

const existing: CreativeData = {
  ...emptyCreativeData('novel-1'),
  characters: [{ id: 'c1', name: '林晚', ...emptyCharacterFields(), role: '主角', customFields: [], position: 0 }],
};
const offered: CreativeDraft = {
  outline: [
    { title: '雨夜重逢', detail: '旧车站' },
    { title: '信', detail: '' },
  ],
  characters: [{ name: '林晚', ...emptyCharacterFields(), role: '配角' }],
  plotCards: [],
};
let rendered: Rendered | null = null;

beforeEach(() => setCurrentLanguage('zh-CN'));
afterEach(() => {
  rendered?.unmount();
  rendered = null;
});

const boxes = () => [...document.querySelectorAll<HTMLInputElement>('[aria-label="采用到创作资料"] input[type="checkbox"]')];
const adoptButton = () => [...document.querySelectorAll('button')].find((button) => button.textContent === '确认采用') as HTMLButtonElement;
const selectedLine = () => [...document.querySelectorAll('span')].find((span) => span.textContent?.startsWith('已选择'))?.textContent;

function show(draft: CreativeDraft | null, data = existing, onApply = vi.fn()) {
  const dialog = <DraftAdoptionDialog draft={draft} creativeData={data} currentChapterId="chapter-1" onClose={() => {}} onApply={onApply} />;
  if (rendered) rendered.rerender(dialog);
  else rendered = render(dialog);
  return onApply;
}

describe('the adoption dialog', () => {
  it('keeps the ticks through a re-render, ticks again only when the plan changes, and hands over the ticked keys', () => {
    const onApply = show(offered);
    // The namesake whose offered field is already filled cannot be ticked.
    expect(boxes().map((box) => [box.checked, box.disabled])).toEqual([[true, false], [true, false], [false, true]]);
    expect(document.body.textContent).toContain('已存在');
    click(boxes()[1]);
    show(offered, existing, onApply);
    expect(boxes().map((box) => box.checked)).toEqual([true, false, false]);
    expect(selectedLine()).toBe('已选择 1 项');
    click(adoptButton());
    expect(onApply).toHaveBeenCalledWith(new Set(['outline:0']));

    show(offered, { ...existing, outlineText: '# 新的' }, onApply);
    expect(boxes().map((box) => box.checked)).toEqual([true, true, false]);
  });

  it('shows a new draft ticked, with Adopt enabled, from the first frame the dialog is painted in', () => {
    // What each commit put on the page, read before any effect of it has run.
    const painted: [boolean[], boolean][] = [];
    function Frames() {
      useLayoutEffect(() => {
        if (boxes().length > 0) painted.push([boxes().map((box) => box.checked), adoptButton().disabled]);
      });
      return null;
    }
    const withFrames = (draft: CreativeDraft | null) => (
      <>
        <DraftAdoptionDialog draft={draft} creativeData={existing} currentChapterId="chapter-1" onClose={() => {}} onApply={() => {}} />
        <Frames />
      </>
    );
    rendered = render(withFrames(null));
    rendered.rerender(withFrames(offered));
    expect(painted).toEqual([[[true, true, false], false]]);
  });

  it('shows nothing without a draft, and an empty draft with Adopt disabled', () => {
    show(null);
    expect(document.querySelector('[aria-label="采用到创作资料"]')).toBeNull();
    show({ outline: [], characters: [], plotCards: [] });
    expect(boxes()).toHaveLength(0);
    expect(adoptButton().disabled).toBe(true);
  });

  it('warns before adopting beats that the text outline has no room for, and not once they are unticked', () => {
    const nearlyFull = { ...existing, outlineText: 'x'.repeat(OUTLINE_TEXT_LENGTH - 10) };
    show(offered, nearlyFull);
    // "## 信" fits in the room left, "## 雨夜重逢\n旧车站" does not.
    const warning = () => document.querySelector('[data-outline-limit]')?.textContent ?? null;
    expect(warning()).toBe('文字大纲最多 200,000 字符：勾选的大纲中有 1 条放不下，不会被采用。');
    click(boxes()[0]);
    expect(warning()).toBeNull();
    click(boxes()[0]);
    expect(warning()).toContain('有 1 条放不下');
  });
});
