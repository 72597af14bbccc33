import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { rescueRequest } from '../ai/rescueRequest';
import { setCurrentLanguage } from '../i18n/language';
import { byName, click, fire, render, settle, type Rendered } from '../testing/domTesting';
import { localDateKey } from '../model/ids';
import { useLibraryStore } from '../store';
import { POSITION_STORAGE_KEY } from './companionPosition';
import { FloatingCompanion } from './FloatingCompanion';
import type { TimerStatus } from './timerStatus';
import { installBridge, removeBridge } from '../testing/fakeBridge';

let rendered: Rendered | null = null;
const initial = useLibraryStore.getState();
const today = localDateKey();

function show(status: TimerStatus = 'ready') {
  const onToggleFocusTimer = vi.fn();
  rendered = render(<FloatingCompanion timerStatus={status} onToggleFocusTimer={onToggleFocusTimer} onClose={() => {}} />);
  return { panel: document.querySelector<HTMLElement>('[data-floating-companion]')!, onToggleFocusTimer };
}

function setWindow(width: number, height: number) {
  Object.defineProperty(window, 'innerWidth', { configurable: true, value: width });
  Object.defineProperty(window, 'innerHeight', { configurable: true, value: height });
}

function installHost(answer: (op: string, args: unknown) => { ok: boolean; value?: unknown; error?: unknown }) {
  const postMessage = vi.fn(async ({ op, args }: { op: string; args: unknown }) => JSON.stringify(answer(op, args)));
  installBridge(postMessage);
  return postMessage;
}

beforeEach(() => {
  setCurrentLanguage('zh-CN');
  localStorage.clear();
  setWindow(1200, 800);
  useLibraryStore.setState({ ...initial, writingRecords: [], dailyWordGoal: 500, monthlyWordGoal: 15000 });
});
afterEach(() => {
  rendered?.unmount();
  rendered = null;
  removeBridge();
  vi.restoreAllMocks();
});

const withToday = (words: number, minutes = 0) =>
  useLibraryStore.setState({ writingRecords: [{ id: `writing-${today}`, date: today, words, minutes }] });

describe('the floating companion', () => {
  it.each([
    [480, '💬 再写 20 字，就离目标更近啦～'],
    [350, '💬 再写 100 字，就离目标更近啦～'],
    [500, '💬 今天的目标完成啦，真了不起！'],
    [900, '💬 今天的目标完成啦，真了不起！'],
  ])('with %i words today of a 500 goal says %s', (words, text) => {
    withToday(words);
    const { panel } = show();
    expect(panel.querySelector('[data-encouragement]')?.textContent).toBe(text);
  });

  it('shows today and the month against the goals when expanded, the percentage capped at 100', () => {
    const month = today.slice(0, 7);
    useLibraryStore.setState({
      writingRecords: [
        { id: `writing-${today}`, date: today, words: 1234, minutes: 65 },
        { id: 'writing-other', date: `${month}-${today.endsWith('-01') ? '02' : '01'}`, words: 766, minutes: 0 },
        { id: 'writing-old', date: '1999-01-01', words: 99999, minutes: 0 },
      ],
    });
    const { panel } = show('recording');
    expect(panel.textContent).toContain('⏱ 65 分钟');
    expect(panel.textContent).toContain('✍️ 1,234 字');
    expect(panel.querySelector('[data-timer-status]')?.textContent).toBe('记录中');
    click(byName(panel, '展开悬浮助手'));
    expect(panel.dataset.floatingCompanion).toBe('expanded');
    expect(panel.textContent).toContain('🎯 今日：1,234 / 500 字100%');
    expect(panel.textContent).toContain('🗓 本月：2,000 / 15,000 字13%');
  });

  it('sends the rescue request to the assistant and answers with its own line', () => {
    const requests: unknown[] = [];
    const listener = (event: Event) => requests.push((event as CustomEvent).detail);
    window.addEventListener('tamsel-ai-action', listener);
    const { panel } = show();
    click(byName(panel, '展开悬浮助手'));
    expect(panel.querySelector('[data-feedback]')?.textContent).toBe('一点点也很好');
    click(byName(panel, '✨ 我卡住了'));
    window.removeEventListener('tamsel-ai-action', listener);
    expect(requests).toEqual([{ request: rescueRequest('zh-CN') }]);
    expect(rescueRequest('zh-CN')).toBe('你是一位温柔的写作助手。\n\n用户卡住了，请提供：\n1. 一个剧情推进\n2. 一个冲突点\n3. 一个反转\n\n语气要鼓励。');
    expect(panel.querySelector('[data-feedback]')?.textContent).toBe('卡住也没关系，我在');
  });

  it('names the focus button by the timer state and hands the toggle over', () => {
    const { panel, onToggleFocusTimer } = show('focus');
    click(byName(panel, '展开悬浮助手'));
    expect(panel.querySelector('[data-timer-status]')?.textContent).toBe('专注计时中');
    click(byName(panel, '结束专注'));
    expect(onToggleFocusTimer).toHaveBeenCalledTimes(1);
  });

  it('keeps the window on top through the host, and falls back to off when the host refuses', async () => {
    let refuse = false;
    const post = installHost((op) => (refuse ? { ok: false, error: '无法置顶' } : { ok: op === 'plugin:window|set_always_on_top', value: null }));
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const { panel } = show();
    click(byName(panel, '窗口置顶'));
    await settle();
    expect(post).toHaveBeenLastCalledWith({ op: 'plugin:window|set_always_on_top', args: { value: true } });
    expect(byName(panel, '取消窗口置顶')).toBeDefined();
    refuse = true;
    click(byName(panel, '取消窗口置顶'));
    await settle();
    expect(byName(panel, '窗口置顶')).toBeDefined();
  });

  it('lets the window go when the panel closes while pinned', async () => {
    const post = installHost(() => ({ ok: true, value: null }));
    const { panel } = show();
    click(byName(panel, '窗口置顶'));
    await settle();
    rendered!.unmount();
    rendered = null;
    await settle();
    expect(post.mock.calls.map(([message]) => message.args)).toEqual([{ value: true }, { value: false }]);
  });

  it('only changes its own state outside the desktop shell', () => {
    const { panel } = show();
    click(byName(panel, '窗口置顶'));
    expect(byName(panel, '取消窗口置顶')).toBeDefined();
  });

  it('follows a drag of its header, inside the window, and remembers where it was left', () => {
    const { panel } = show();
    const header = panel.querySelector('header')!;
    expect([panel.style.left, panel.style.top]).toEqual(['880px', '550px']);
    fire(header, 'pointerdown', { clientX: 900, clientY: 560 });
    fire(header, 'pointermove', { clientX: 500, clientY: 300 });
    expect([panel.style.left, panel.style.top]).toEqual(['480px', '290px']);
    fire(header, 'pointermove', { clientX: -400, clientY: 5 });
    expect([panel.style.left, panel.style.top]).toEqual(['8px', '72px']);
    fire(header, 'pointerup');
    fire(header, 'pointermove', { clientX: 700, clientY: 400 });
    expect(JSON.parse(localStorage.getItem(POSITION_STORAGE_KEY)!)).toEqual({ x: 8, y: 72 });
  });

  it('pulls a stored place far outside a smaller window back inside, and stores where it stands', () => {
    localStorage.setItem(POSITION_STORAGE_KEY, JSON.stringify({ x: 3000, y: 2000 }));
    setWindow(1000, 700);
    const { panel } = show();
    expect([panel.style.left, panel.style.top]).toEqual([`${1000 - 276 - 8}px`, `${700 - 158 - 8}px`]);
    click(byName(panel, '展开悬浮助手'));
    expect([panel.style.left, panel.style.top]).toEqual([`${1000 - 300 - 8}px`, `${700 - 318 - 8}px`]);
    expect(JSON.parse(localStorage.getItem(POSITION_STORAGE_KEY)!)).toEqual({ x: 692, y: 374 });
  });

  it('goes back where it stood when collapsed after expanding, unless it was moved meanwhile', () => {
    localStorage.setItem(POSITION_STORAGE_KEY, JSON.stringify({ x: 900, y: 620 }));
    const { panel } = show();
    const place = () => [panel.style.left, panel.style.top];
    click(byName(panel, '展开悬浮助手'));
    expect(place()).toEqual(['892px', `${800 - 318 - 8}px`]);
    click(byName(panel, '收起悬浮助手'));
    expect(place()).toEqual(['900px', '620px']);
    expect(JSON.parse(localStorage.getItem(POSITION_STORAGE_KEY)!)).toEqual({ x: 900, y: 620 });

    click(byName(panel, '展开悬浮助手'));
    const header = panel.querySelector('header')!;
    fire(header, 'pointerdown', { clientX: 900, clientY: 480 });
    fire(header, 'pointermove', { clientX: 500, clientY: 300 });
    fire(header, 'pointerup');
    click(byName(panel, '收起悬浮助手'));
    expect(place()).toEqual(['492px', '294px']);
  });

  describe('beside a control of the desk under its default place (880, 550)', () => {
    // A field where the default place would stand, as jsdom lays out nothing by itself.
    const field = { left: 900, top: 540, right: 1100, bottom: 600 };
    const showBesideField = () => {
      const onToggleFocusTimer = vi.fn();
      rendered = render(
        <>
          <textarea data-desk-field="" />
          <FloatingCompanion timerStatus="ready" onToggleFocusTimer={onToggleFocusTimer} onClose={() => {}} />
        </>,
      );
      return document.querySelector<HTMLElement>('[data-floating-companion]')!;
    };
    beforeEach(() => {
      const measure = HTMLElement.prototype.getBoundingClientRect;
      vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (this: HTMLElement) {
        return this.hasAttribute('data-desk-field') ? DOMRect.fromRect({ x: field.left, y: field.top, width: 200, height: 60 }) : measure.call(this);
      });
    });

    it('starts clear of it when nothing is stored, and stores that place', () => {
      const panel = showBesideField();
      expect([panel.style.left, panel.style.top]).toEqual(['880px', `${field.bottom + 8}px`]);
      expect(JSON.parse(localStorage.getItem(POSITION_STORAGE_KEY)!)).toEqual({ x: 880, y: field.bottom + 8 });
    });

    it('keeps a stored place over it: the writer put it there', () => {
      localStorage.setItem(POSITION_STORAGE_KEY, JSON.stringify({ x: 880, y: 550 }));
      const panel = showBesideField();
      expect([panel.style.left, panel.style.top]).toEqual(['880px', '550px']);
    });
  });
});
