import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setCurrentLanguage } from '../i18n/language';
import { byName, click, fire, press, render, type Rendered } from '../testing/domTesting';
import { useLibraryStore } from '../store';
import { WritingCalendar } from './WritingCalendar';

let rendered: Rendered | null = null;
const initial = useLibraryStore.getState();
const dialog = () => document.querySelector<HTMLElement>('[role="dialog"]');
const days = () => [...document.querySelectorAll<HTMLElement>('[data-day]')].map((cell) => cell.dataset.day);
const periodLabel = () => document.querySelector('[data-period-label]')?.firstChild?.textContent;

beforeEach(() => {
  setCurrentLanguage('zh-CN');
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2026, 0, 7, 15, 0)); // a Wednesday
  useLibraryStore.setState({
    ...initial,
    writingRecords: [
      { id: 'writing-2026-01-05', date: '2026-01-05', words: 1200, minutes: 65 },
      { id: 'writing-2026-01-07', date: '2026-01-07', words: 300, minutes: 20 },
      { id: 'writing-2025-12-30', date: '2025-12-30', words: 800, minutes: 0 },
    ],
  });
});
afterEach(() => {
  rendered?.unmount();
  rendered = null;
  vi.useRealTimers();
});

function show(open = true, onClose = vi.fn()) {
  rendered = render(<WritingCalendar open={open} onClose={onClose} />);
  return onClose;
}

describe('the writing calendar', () => {
  it('opens on the week of today, with the totals of that week', () => {
    show();
    expect(days()).toEqual(['2026-01-05', '2026-01-06', '2026-01-07', '2026-01-08', '2026-01-09', '2026-01-10', '2026-01-11']);
    expect(document.querySelector('[data-today]')?.getAttribute('data-day')).toBe('2026-01-07');
    const text = dialog()!.textContent!;
    expect(text).toContain('总码字1,500');
    expect(text).toContain('总时长1 小时 25 分');
    expect(text).toContain('码字天数2 天');
    expect(text).toContain('日均码字750');
    expect(document.querySelector('[data-day="2026-01-05"]')?.getAttribute('title')).toBe('2026-01-05 · 1,200字 · 1 小时 5 分');
  });

  it('switches to the month and moves between periods; the period label returns to today', () => {
    show();
    click(byName(dialog()!, '月历'));
    expect(periodLabel()).toBe('2026年1月');
    expect(days()[0]).toBe('2025-12-29');
    // The month totals leave out the December days shown in its first row.
    expect(dialog()!.textContent).toContain('总码字1,500');
    click(byName(dialog()!, '上一个周期'));
    expect(periodLabel()).toBe('2025年12月');
    expect(dialog()!.textContent).toContain('总码字800');
    click(byName(dialog()!, '周历'));
    expect(days()[0]).toBe('2025-12-01'); // the week of 1 December (a Monday), the anchor kept
    click(byName(dialog()!, '下一个周期'));
    expect(days()[0]).toBe('2025-12-08');
    click(document.querySelector('[data-period-label]'));
    expect(days()[0]).toBe('2026-01-05');
  });

  it('closes on Escape and on a press outside, and opens anchored on today again', () => {
    const onClose = show();
    fire(dialog(), 'pointerdown');
    expect(onClose).not.toHaveBeenCalled();
    press('Escape');
    expect(onClose).toHaveBeenCalledTimes(1);
    fire(dialog()!.parentElement, 'pointerdown');
    expect(onClose).toHaveBeenCalledTimes(2);

    click(byName(dialog()!, '上一个周期'));
    rendered!.rerender(<WritingCalendar open={false} onClose={onClose} />);
    expect(dialog()).toBeNull();
    vi.setSystemTime(new Date(2026, 0, 12, 9, 0));
    rendered!.rerender(<WritingCalendar open onClose={onClose} />);
    expect(days()[0]).toBe('2026-01-12');
    expect(document.querySelector('[data-today]')?.getAttribute('data-day')).toBe('2026-01-12');
  });

  it('speaks English in the English interface', () => {
    setCurrentLanguage('en');
    localStorage.setItem('tamsel-language', 'en');
    show();
    expect(dialog()!.textContent).toContain('Writing calendar');
    expect(document.querySelector('[data-day="2026-01-05"]')?.getAttribute('title')).toBe('2026-01-05 · 1,200 words · 1h 5m');
    localStorage.clear();
  });
});
