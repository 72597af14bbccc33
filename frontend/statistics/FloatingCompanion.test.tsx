import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { rescueRequest } from '../ai/rescueRequest';
import { setCurrentLanguage } from '../i18n/language';
import { waitFor } from '@testing-library/react';
import { byName, click, fire, render, type Rendered } from '../testing/domTesting';
import { localDateKey } from '../model/ids';
import { useLibraryStore } from '../store';
import { POSITION_STORAGE_KEY } from './companionPosition';
import type { DockedPaneWidths } from './companionDock';
import { FloatingCompanion } from './FloatingCompanion';
import type { TimerStatus } from './timerStatus';
import { useCompanionDock } from './useCompanionDock';
import { installBridge, removeBridge } from '../testing/fakeBridge';

let rendered: Rendered | null = null;
const initial = useLibraryStore.getState();
const today = localDateKey();

/** The companion as the desk shows it, docked among `panes`. */
function Companion({ status, onToggleFocusTimer, panes }: { status: TimerStatus; onToggleFocusTimer: () => void; panes: DockedPaneWidths }) {
  const companion = useCompanionDock({ visible: true, panes, inset: 20 });
  return (
    <FloatingCompanion
      timerStatus={status}
      onToggleFocusTimer={onToggleFocusTimer}
      onClose={() => {}}
      dock={companion.dock}
      expanded={companion.expanded}
      onToggleExpanded={companion.toggleExpanded}
      onMove={companion.moveTo}
    />
  );
}

function show(status: TimerStatus = 'ready', panes: DockedPaneWidths = { left: 260, right: 286 }) {
  const onToggleFocusTimer = vi.fn();
  rendered = render(<Companion status={status} onToggleFocusTimer={onToggleFocusTimer} panes={panes} />);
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
    await waitFor(() => expect(byName(panel, '取消窗口置顶')).toBeDefined());
    expect(post).toHaveBeenLastCalledWith({ op: 'plugin:window|set_always_on_top', args: { value: true } });
    expect(byName(panel, '取消窗口置顶')).toBeDefined();
    refuse = true;
    click(byName(panel, '取消窗口置顶'));
    await waitFor(() => expect(byName(panel, '窗口置顶')).toBeDefined());
  });

  it('lets the window go when the panel closes while pinned', async () => {
    const post = installHost(() => ({ ok: true, value: null }));
    const { panel } = show();
    click(byName(panel, '窗口置顶'));
    await waitFor(() => expect(byName(panel, '取消窗口置顶')).toBeDefined());
    rendered!.unmount();
    rendered = null;
    await waitFor(() => expect(post.mock.calls.map(([message]) => message.args)).toEqual([{ value: true }, { value: false }]));
  });

  it('only changes its own state outside the desktop shell', () => {
    const { panel } = show();
    click(byName(panel, '窗口置顶'));
    expect(byName(panel, '取消窗口置顶')).toBeDefined();
  });

  const place = (panel: HTMLElement) => ({ left: panel.style.left, right: panel.style.right, bottom: panel.style.bottom, width: panel.style.width });
  const stored = () => JSON.parse(localStorage.getItem(POSITION_STORAGE_KEY)!);

  it('stands at the foot of the pane at its side, follows a drag inside the window, and docks at the side it is left on', () => {
    const { panel } = show();
    expect(place(panel)).toEqual({ left: '', right: '20px', bottom: '20px', width: '276px' });
    const header = panel.querySelector('header')!;
    fire(header, 'pointerdown', { clientX: 10, clientY: 10 });
    fire(header, 'pointermove', { clientX: -400, clientY: 300 });
    expect([panel.style.left, panel.style.top]).toEqual(['8px', '290px']);
    fire(header, 'pointerup');
    // The left pane, 260 px wide, takes it in at its own width.
    expect(place(panel)).toEqual({ left: '20px', right: '', bottom: '20px', width: '260px' });
    expect(panel.dataset.companionDock).toBe('left-pane');
    expect(stored()).toEqual({ x: 20, y: 800 - 20 - 158 });
  });

  it('mends a stored place outside the window to the corner of its side, and grows upward from it when expanded', () => {
    localStorage.setItem(POSITION_STORAGE_KEY, JSON.stringify({ x: 3000, y: 2000 }));
    setWindow(1000, 700);
    const { panel } = show('ready', { left: null, right: null });
    expect(panel.dataset.companionDock).toBe('right-column');
    expect(stored()).toEqual({ x: 1000 - 20 - 276, y: 700 - 20 - 158 });
    click(byName(panel, '展开悬浮助手'));
    expect([panel.style.width, panel.style.height, panel.style.bottom]).toEqual(['300px', '318px', '20px']);
    expect(stored()).toEqual({ x: 1000 - 20 - 300, y: 700 - 20 - 318 });
  });
});
