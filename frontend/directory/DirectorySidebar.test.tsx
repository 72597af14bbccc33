import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act } from 'react';
import { setCurrentLanguage } from '../i18n/language';
import { waitFor } from '@testing-library/react';
import { answerAppDialog, appDialogMessage, byName, click, fire, press, render, typeInto, type Rendered } from '../testing/domTesting';
import { useLibraryStore } from '../store';
import { testChapter, testNovel } from '../testing/testRecords';
import type { Volume } from '../model/records';
import { UNFILED_KEY } from './buckets';
import { DirectorySidebar, type DirectorySidebarProps } from './DirectorySidebar';

const chapter = (id: string, volumeId: string | null, position: number, content = '') => testChapter(id, `章${id}`, volumeId, position, content);
const volume = (id: string, title: string, position: number): Volume => ({ id, novelId: 'novel-a', title, position, createdAt: '', updatedAt: '' });
const novel = (id: string, name: string) => testNovel(id, name, { createdAt: '', updatedAt: '' });

const actions = {
  selectNovel: vi.fn(async () => {}),
  addNovel: vi.fn(async () => {}),
  renameNovel: vi.fn(async () => {}),
  deleteNovel: vi.fn(async () => {}),
  refreshLibrarySummaries: vi.fn(async () => {}),
  selectChapter: vi.fn(async () => {}),
  addChapter: vi.fn(async () => {}),
  renameChapter: vi.fn(async () => {}),
  deleteChapter: vi.fn(async () => {}),
  addVolume: vi.fn(async () => {}),
  renameVolume: vi.fn(async () => {}),
  deleteVolume: vi.fn(async () => {}),
  moveVolume: vi.fn(async () => {}),
  moveChapter: vi.fn(async () => {}),
  reloadCurrentNovelStructure: vi.fn(async () => {}),
};
const initial = useLibraryStore.getState();
let rendered: Rendered | null = null;

// Unfiled A B C; 卷一 holds D; 卷二 is empty.
beforeEach(() => {
  setCurrentLanguage('zh-CN');
  for (const action of Object.values(actions)) action.mockReset().mockResolvedValue(undefined);
  useLibraryStore.setState({
    ...initial,
    ...actions,
    novels: [novel('novel-a', 'ABC'), novel('novel-b', '雪中')],
    currentNovelId: 'novel-a',
    volumes: [volume('v1', '卷一', 0), volume('v2', '卷二', 1)],
    chapters: [chapter('A', null, 0, '<p>一二三</p>'), chapter('B', null, 1), chapter('C', null, 2), chapter('D', 'v1', 3, '<p>四五</p>')],
    currentChapterId: 'A',
  });
});
afterEach(() => {
  rendered?.unmount();
  rendered = null;
  vi.useRealTimers();
  vi.restoreAllMocks();
});

function show(props: DirectorySidebarProps = {}) {
  rendered = render(<DirectorySidebar {...props} />);
}
const zone = (volumeKey: string, index: number) => document.querySelector(`[data-drop-volume="${volumeKey}"][data-drop-index="${index}"]`);
const handle = (id: string) => byName(document.body, `拖动“章${id}”`, '[role="button"]');

describe('novel box', () => {
  it('shows the open chapter and the total words; Open library opens the bookshelf', () => {
    show();
    const box = document.querySelector('[data-directory-sidebar]');
    expect(box?.textContent).toContain('章A');
    expect(box?.textContent).toContain('整本 5 字');
    click(byName(document.body, '打开书架'));
    expect(document.querySelector('[role="dialog"][aria-label="我的书架"]')).not.toBeNull();
  });

  it('choosing another novel switches; a failure shows the open-novel message', async () => {
    show();
    actions.selectNovel.mockRejectedValue({});
    typeInto(document.querySelector('select[aria-label="当前小说"]'), 'novel-b');
    await waitFor(() => expect(appDialogMessage()).toBe('打开小说失败，请再试一次。'));
    expect(actions.selectNovel).toHaveBeenCalledWith('novel-b');
    expect(appDialogMessage()).toBe('打开小说失败，请再试一次。');
  });

  it('the new-novel form refuses a blank name and shows the store message on failure', async () => {
    show();
    click(byName(document.body, '新建小说'));
    const field = document.querySelector<HTMLInputElement>('input[aria-label="新建小说"]');
    expect(field?.value).toBe('未命名小说');
    typeInto(field, '  ');
    press('Enter', field!);
    expect(document.body.textContent).toContain('请输入小说名。');
    actions.addNovel.mockRejectedValue(new Error('已经有一本同名小说了。'));
    typeInto(field, ' abc ');
    press('Enter', field!);
    await waitFor(() => expect(document.querySelector('[role="alert"]')?.textContent).toBe('已经有一本同名小说了。'));
    expect(actions.addNovel).toHaveBeenCalledWith('abc', 'novel');
    expect(document.querySelector('[role="alert"]')?.textContent).toBe('已经有一本同名小说了。');
  });

  it('without the bookshelf, deleting the open novel needs its exact name', async () => {
    show({ bookshelfEnabled: false });
    click(byName(document.body, '删除当前小说'));
    const box = document.querySelector('[role="dialog"][aria-label="删除小说“ABC”"]');
    expect(box?.textContent).toContain('这会删除书架中的小说、4 个章节、分卷和创作资料。此操作无法在网页版中撤销。');
    const field = box?.querySelector('input');
    const button = byName(box!, '确认删除') as HTMLButtonElement;
    typeInto(field, 'abc');
    expect(button.disabled).toBe(true);
    typeInto(field, ' ABC ');
    click(button);
    await waitFor(() => expect(actions.deleteNovel).toHaveBeenCalledWith('novel-a'));
  });
});

describe('short-story layout', () => {
  it('shows the manuscript panel instead of the directory when short stories are offered', async () => {
    useLibraryStore.setState({
      novels: [{ ...novel('novel-a', '短章'), projectType: 'shortStory' }],
      volumes: [],
      chapters: [chapter('A', null, 0, '<p>一二三</p>')],
    });
    show({ creatorLabEnabled: true });
    const text = document.querySelector('[data-directory-sidebar]')?.textContent ?? '';
    expect(text).toContain('短篇书架');
    expect(text).toContain('一个作品对应一个文档，不建立章节和分卷。');
    expect(text).toContain('单文档写作 · 自动保存');
    expect(document.querySelector('[data-directory-section]')).toBeNull();
    expect((document.querySelector('select[aria-label="当前小说"]') as HTMLSelectElement).selectedOptions[0]?.textContent).toBe('短篇 · 短章');
    click(byName(document.body, '正在编辑正文'));
    await waitFor(() => expect(actions.selectChapter).toHaveBeenCalledWith('A'));
    click(byName(document.body, '新建或切换短篇'));
    expect(document.querySelector('[role="dialog"][aria-label="我的书架"]')).not.toBeNull();
  });

  it('without short stories offered the same work shows the directory', () => {
    useLibraryStore.setState({ novels: [{ ...novel('novel-a', '短章'), projectType: 'shortStory' }] });
    show({ creatorLabEnabled: false });
    expect(document.querySelector('[data-directory-section]')).not.toBeNull();
  });
});

describe('directory', () => {
  it('lists the unfiled chapters, then each volume with its count, and a drop zone after the last row', () => {
    show();
    const sections = [...document.querySelectorAll('[data-directory-section]')];
    expect(sections.map((section) => section.getAttribute('data-directory-section'))).toEqual([UNFILED_KEY, 'v1', 'v2']);
    expect(sections[0]?.querySelectorAll('[data-chapter-row]')).toHaveLength(3);
    expect(zone(UNFILED_KEY, 3)).not.toBeNull();
    expect(zone('v2', 0)).not.toBeNull();
    // Only volume sections keep a menu open on a press inside them.
    expect(sections[0]?.hasAttribute('data-directory-menu')).toBe(false);
    expect(sections[1]?.hasAttribute('data-directory-menu')).toBe(true);
  });

  it('follows each change of the records: a saved text, a rename and a move', () => {
    show();
    const row = (id: string) => document.querySelector(`[data-chapter-row="${id}"]`)?.textContent ?? '';
    const box = () => document.querySelector('[data-directory-sidebar]')?.textContent ?? '';
    const replace = (id: string, change: Partial<ReturnType<typeof chapter>>) =>
      act(() =>
        useLibraryStore.setState({
          chapters: useLibraryStore.getState().chapters.map((entry) => (entry.id === id ? { ...entry, ...change } : entry)),
        }),
      );
    // A save replaces the record's text and summary only: the row, its count and the total follow.
    replace('B', { content: '<p>六七八九</p>', summary: '六七八九' });
    expect(row('B')).toContain('4 字');
    expect(row('B')).toContain('六七八九');
    replace('B', { content: '<p>六七八九十</p>', summary: '六七八九十' });
    expect(row('B')).toContain('5 字');
    expect(row('B')).toContain('六七八九十');
    expect(row('A')).toContain('3 字');
    expect(box()).toContain('整本 10 字');
    replace('B', { content: '<p>六</p>', summary: '' });
    expect(row('B')).toContain('1 字');
    expect(row('B')).not.toContain('六七八九');
    expect(box()).toContain('整本 6 字');
    // The open chapter's title shows in the novel box as well.
    replace('A', { title: '第一章 改名' });
    expect(row('A')).toContain('第一章 改名');
    expect(document.querySelector('[data-directory-sidebar] p.truncate')?.textContent).toBe('第一章 改名');
    // A move re-lays the directory: C before B.
    act(() =>
      useLibraryStore.setState({
        chapters: useLibraryStore
          .getState()
          .chapters.map((entry) => (entry.id === 'B' ? { ...entry, position: 2 } : entry.id === 'C' ? { ...entry, position: 1 } : entry)),
      }),
    );
    const order = [...document.querySelectorAll('[data-directory-section="__unfiled__"] [data-chapter-row]')].map((element) =>
      element.getAttribute('data-chapter-row'),
    );
    expect(order).toEqual(['A', 'C', 'B']);
  });

  it('flat mode without structure: no handles, zones, moves or workspace shortcuts; the manager still offers volumes', () => {
    show({ structureEnabled: false });
    expect(document.querySelectorAll('[data-drop-volume]')).toHaveLength(0);
    expect(handle('A')).toBeUndefined();
    expect(byName(document.body, '故事大纲')).toBeUndefined();
    expect(document.body.textContent).toContain('章节');
    click(byName(document.body, '“章D”的更多操作'));
    const menu = document.querySelector('[role="menu"]');
    expect([...menu!.querySelectorAll('button')].map((button) => button.textContent)).toEqual(['重命名', '删除']);
    click(byName(document.body, '管理 · 4 章'));
    expect(document.querySelector('[aria-label="章节管理"]')?.textContent).toContain('卷一');
  });

  it('collapsing a volume, then switching novels, shows every section expanded', () => {
    show();
    click(byName(document.querySelector('[data-directory-section="v1"]')!, '卷一'));
    expect(document.querySelector('[data-directory-section="v1"] [data-chapter-row]')).toBeNull();
    act(() => useLibraryStore.setState({ currentNovelId: 'novel-b' }));
    expect(document.querySelector('[data-directory-section="v1"] [data-chapter-row]')).not.toBeNull();
  });

  it('a blank new-volume title leaves the form open; a title adds the volume', async () => {
    show();
    click(byName(document.body, '新建分卷'));
    const field = document.querySelector<HTMLInputElement>('input[placeholder="例如：第一卷 初见"]');
    press('Enter', field!);
    expect(actions.addVolume).not.toHaveBeenCalled();
    expect(document.querySelector('input[placeholder="例如：第一卷 初见"]')).not.toBeNull();
    typeInto(field, ' 卷三 ');
    press('Enter', field!);
    await waitFor(() => expect(document.querySelector('input[placeholder="例如：第一卷 初见"]')).toBeNull());
    expect(actions.addVolume).toHaveBeenCalledWith('卷三');
    expect(document.querySelector('input[placeholder="例如：第一卷 初见"]')).toBeNull();
  });

  it('a blank rename leaves the title and ends the editing', () => {
    show();
    click(byName(document.body, '“章B”的更多操作'));
    click(byName(document.querySelector('[role="menu"]')!, '重命名'));
    const field = document.querySelector<HTMLInputElement>('[data-chapter-row="B"] input');
    typeInto(field, '   ');
    press('Enter', field!);
    expect(actions.renameChapter).not.toHaveBeenCalled();
    expect(document.querySelector('[data-chapter-row="B"] input')).toBeNull();
  });

  it.each([
    ['卷一', 1, '删除分卷“卷一”？其中 1 个章节会保留，并自动移到“未分卷”。'],
    ['卷二', 0, '删除空分卷“卷二”？'],
  ])('deleting %s asks first (%i chapters)', async (title, _count, question) => {
    show();
    for (const agree of [false, true]) {
      click(byName(document.body, `“${title}”分卷菜单`));
      click(byName(document.querySelector('[role="menu"]')!, '删除分卷'));
      await waitFor(() => expect(appDialogMessage()).toBe(question));
      // The menu has closed before the question shows.
      expect(document.querySelector('[role="menu"]')).toBeNull();
      expect(appDialogMessage()).toBe(question);
      answerAppDialog(agree);
      await waitFor(() => expect(appDialogMessage()).toBeNull());
    }
    await waitFor(() => expect(actions.deleteVolume).toHaveBeenCalledTimes(1));
  });

  it('the volume menu moves volumes; its first entry cannot move up', async () => {
    show();
    click(byName(document.body, '“卷一”分卷菜单'));
    expect(document.getElementById('volume-actions-v1')).not.toBeNull();
    expect((byName(document.getElementById('volume-actions-v1')!, '上移') as HTMLButtonElement).disabled).toBe(true);
    click(byName(document.getElementById('volume-actions-v1')!, '下移'));
    await waitFor(() => expect(actions.moveVolume).toHaveBeenCalledWith('v1', 1));
    expect(actions.moveVolume).toHaveBeenCalledWith('v1', 1);
    expect(document.getElementById('volume-actions-v1')).toBeNull();
  });

  it('move to volume: the own bucket changes nothing, another goes to its end', async () => {
    show();
    click(byName(document.body, '“章A”的更多操作'));
    const list = document.querySelector<HTMLSelectElement>('[role="menu"] select');
    expect(list?.value).toBe(UNFILED_KEY);
    typeInto(list, UNFILED_KEY);
    expect(actions.moveChapter).not.toHaveBeenCalled();
    typeInto(list, 'v1');
    await waitFor(() => expect(actions.moveChapter).toHaveBeenCalledWith('A', 'v1', 1));
  });

  it('a failed move shows the store message; Escape and a press outside close menus', async () => {
    actions.moveChapter.mockRejectedValue(new Error('目录保存失败，请重试。'));
    show();
    click(byName(document.body, '“章B”的更多操作'));
    click(byName(document.querySelector('[role="menu"]')!, '下移'));
    await waitFor(() => expect(appDialogMessage()).toBe('目录保存失败，请重试。'));
    expect(actions.moveChapter).toHaveBeenCalledWith('B', null, 2);
    expect(appDialogMessage()).toBe('目录保存失败，请重试。');
    answerAppDialog(true);
    click(byName(document.body, '“章B”的更多操作'));
    press('Escape');
    expect(document.querySelector('[role="menu"]')).toBeNull();
    click(byName(document.body, '“章B”的更多操作'));
    fire(document.querySelector('h2'), 'pointerdown');
    expect(document.querySelector('[role="menu"]')).toBeNull();
  });

  it.each([
    ['conflict', true],
    ['error', true],
    ['saving', false],
    ['idle', false],
  ] as const)('status %s offers the refresh button: %s', async (status, offered) => {
    useLibraryStore.setState({ structureSaveStatus: status, structureError: '小说目录已在另一台设备更新，请刷新后重试。' });
    show();
    const button = byName(document.body, '目录有更新，点此刷新');
    expect(Boolean(button)).toBe(offered);
    if (!button) return;
    expect(button.getAttribute('title')).toBe('小说目录已在另一台设备更新，请刷新后重试。');
    click(button);
    await waitFor(() => expect(actions.reloadCurrentNovelStructure).toHaveBeenCalledTimes(1));
  });
});

describe('drag and drop', () => {
  const dataTransfer = () => ({ setData: vi.fn(), effectAllowed: '', dropEffect: '' });

  it('mouse: a downward drop in the same bucket lands in the chosen gap', async () => {
    show();
    const transfer = dataTransfer();
    fire(handle('A'), 'dragstart', { dataTransfer: transfer });
    expect(transfer.setData).toHaveBeenCalledWith('text/plain', 'A');
    fire(zone(UNFILED_KEY, 2), 'dragover', { dataTransfer: transfer });
    expect(zone(UNFILED_KEY, 2)?.className).toContain('bg-saffel-400');
    fire(zone(UNFILED_KEY, 2), 'drop', { dataTransfer: transfer });
    fire(handle('A'), 'dragend', { dataTransfer: transfer });
    await waitFor(() => expect(actions.moveChapter).toHaveBeenCalledTimes(1));
    // Before C: the zone counts A, moveChapter does not.
    expect(actions.moveChapter).toHaveBeenCalledWith('A', null, 1);
  });

  // Unfiled A B C; 卷一 holds D; 卷二 is empty. Each row is 40 px tall from y = 100.
  const row = (id: string) => document.querySelector(`[data-chapter-row="${id}"] button`);
  const header = (key: string) => document.querySelector(`[data-directory-section="${key}"] [data-drop-head]`);
  it.each<[string, string, () => Element | null, number, () => Element | null, [string, string | null, number]]>([
    ['the upper half of a row puts the chapter before it', 'A', () => row('C'), 110, () => zone(UNFILED_KEY, 2), ['A', null, 1]],
    ['the lower half of a row puts it after', 'A', () => row('C'), 130, () => zone(UNFILED_KEY, 3), ['A', null, 2]],
    ['upward, into another bucket', 'D', () => row('A'), 119, () => zone(UNFILED_KEY, 0), ['D', null, 0]],
    ['a volume header files it at the end of that volume', 'A', () => header('v1'), 0, () => header('v1'), ['A', 'v1', 1]],
    ['the header of an empty volume', 'C', () => header('v2'), 0, () => header('v2'), ['C', 'v2', 0]],
    ['the header of its own volume puts it last there', 'D', () => header('v1'), 0, () => header('v1'), ['D', 'v1', 0]],
    ['the unfiled header files it after the unfiled chapters', 'D', () => header(UNFILED_KEY), 0, () => header(UNFILED_KEY), ['D', null, 3]],
  ])('mouse: %s, shown while dragging', async (_, dragged, target, clientY, shown, moved) => {
    show();
    for (const element of document.querySelectorAll('[data-chapter-row]')) vi.spyOn(element, 'getBoundingClientRect').mockReturnValue(new DOMRect(0, 100, 240, 40));
    const transfer = dataTransfer();
    fire(handle(dragged), 'dragstart', { dataTransfer: transfer });
    const over = fire(target(), 'dragover', { dataTransfer: transfer, clientY });
    expect(over.defaultPrevented).toBe(true);
    const marked = document.querySelectorAll('.bg-saffel-400, .ring-saffel-400');
    expect([...marked]).toEqual([shown()]);
    fire(target(), 'drop', { dataTransfer: transfer, clientY });
    fire(handle(dragged), 'dragend', { dataTransfer: transfer });
    await waitFor(() => expect(actions.moveChapter.mock.calls).toEqual([moved]));
  });

  it('mouse: over no row, gap or header the line goes away and nothing takes the drop', async () => {
    show();
    const transfer = dataTransfer();
    fire(handle('A'), 'dragstart', { dataTransfer: transfer });
    fire(zone(UNFILED_KEY, 2), 'dragover', { dataTransfer: transfer });
    const list = document.querySelector('[data-directory-section]')!.parentElement!;
    const over = fire(list, 'dragover', { dataTransfer: transfer });
    expect(over.defaultPrevented).toBe(false);
    expect(document.querySelectorAll('.bg-saffel-400, .ring-saffel-400')).toHaveLength(0);
    fire(handle('A'), 'dragend', { dataTransfer: transfer });
    await waitFor(() => expect(document.querySelector('[data-chapter-row="A"]')?.className ?? '').not.toContain('opacity-50'));
    expect(actions.moveChapter).not.toHaveBeenCalled();
  });

  it('holding a dragged chapter near the bottom or top edge scrolls the directory, faster nearer the edge', () => {
    vi.useFakeTimers({ toFake: ['requestAnimationFrame', 'cancelAnimationFrame'] });
    show();
    const list = document.querySelector<HTMLElement>('[data-directory-sidebar]')!;
    vi.spyOn(list, 'getBoundingClientRect').mockReturnValue(new DOMRect(0, 100, 260, 600));
    const frames = (count: number) => act(() => vi.advanceTimersByTime(16 * count));
    const transfer = dataTransfer();
    fire(document, 'dragover', { clientY: 690 });
    frames(5);
    // No drag, no scrolling.
    expect(list.scrollTop).toBe(0);

    fire(handle('A'), 'dragstart', { dataTransfer: transfer });
    fire(document, 'dragover', { clientY: 400 });
    frames(5);
    expect(list.scrollTop).toBe(0);
    fire(document, 'dragover', { clientY: 680 });
    frames(5);
    const slowly = list.scrollTop;
    expect(slowly).toBeGreaterThan(0);
    fire(document, 'dragover', { clientY: 699 });
    frames(5);
    expect(list.scrollTop - slowly).toBeGreaterThan(slowly);
    fire(document, 'dragover', { clientY: 101 });
    frames(5);
    expect(list.scrollTop).toBeLessThan(slowly * 2);

    fire(handle('A'), 'dragend', { dataTransfer: transfer });
    const after = list.scrollTop;
    frames(5);
    expect(list.scrollTop).toBe(after);
  });

  it('mouse: onto an empty volume, and a drag that ends elsewhere moves nothing', async () => {
    show();
    const transfer = dataTransfer();
    fire(handle('D'), 'dragstart', { dataTransfer: transfer });
    fire(handle('D'), 'dragend', { dataTransfer: transfer });
    await waitFor(() => expect(document.querySelector('[data-chapter-row="D"]')?.className ?? '').not.toContain('opacity-50'));
    expect(actions.moveChapter).not.toHaveBeenCalled();
    fire(handle('D'), 'dragstart', { dataTransfer: transfer });
    fire(zone('v2', 0), 'dragover', { dataTransfer: transfer });
    fire(zone('v2', 0), 'drop', { dataTransfer: transfer });
    await waitFor(() => expect(actions.moveChapter).toHaveBeenCalledWith('D', 'v2', 0));
  });

  it('touch: a press released after 100 ms starts nothing; 220 ms starts a drag and vibrates once', async () => {
    vi.useFakeTimers();
    const vibrate = vi.fn(() => true);
    Object.defineProperty(navigator, 'vibrate', { value: vibrate, configurable: true });
    show();
    fire(handle('C'), 'pointerdown', { pointerType: 'touch', pointerId: 1 });
    act(() => vi.advanceTimersByTime(100));
    fire(handle('C'), 'pointerup', { pointerType: 'touch', pointerId: 1 });
    act(() => vi.advanceTimersByTime(300));
    expect(vibrate).not.toHaveBeenCalled();
    expect(actions.moveChapter).not.toHaveBeenCalled();

    fire(handle('C'), 'pointerdown', { pointerType: 'touch', pointerId: 2 });
    act(() => vi.advanceTimersByTime(220));
    expect(vibrate).toHaveBeenCalledTimes(1);
    expect(vibrate).toHaveBeenCalledWith(25);
    const target = zone(UNFILED_KEY, 0);
    document.elementFromPoint = vi.fn(() => target);
    const move = fire(handle('C'), 'pointermove', { pointerType: 'touch', pointerId: 2, clientX: 5, clientY: 5 });
    expect(move.defaultPrevented).toBe(true);
    fire(handle('C'), 'pointerup', { pointerType: 'touch', pointerId: 2 });
    vi.useRealTimers();
    await waitFor(() => expect(actions.moveChapter).toHaveBeenCalledTimes(1));
    expect(actions.moveChapter).toHaveBeenCalledWith('C', null, 0);
  });

  it('a mouse press on the handle never starts the long-press drag', () => {
    vi.useFakeTimers();
    show();
    fire(handle('C'), 'pointerdown', { pointerType: 'mouse', pointerId: 1 });
    act(() => vi.advanceTimersByTime(500));
    expect(document.querySelector('[data-chapter-row="C"]')?.className ?? '').not.toContain('opacity-50');
  });
});

describe('chapter manager', () => {
  it('shows sections with counts; moves, renames and deletes with their texts', async () => {
    show();
    click(byName(document.body, '管理 · 4 章'));
    const manager = document.querySelector('[role="dialog"][aria-label="章节管理"]')!;
    expect(manager.textContent).toContain('ABC · 4 章 · 5 字');
    expect(manager.textContent).toContain('这个分卷还没有章节');
    const rowB = manager.querySelector('[data-manager-row="B"]')!;
    click(byName(rowB, '下移'));
    await waitFor(() => expect(actions.moveChapter).toHaveBeenCalledWith('B', null, 2));
    typeInto(rowB.querySelector('select'), 'v2');
    await waitFor(() => expect(actions.moveChapter).toHaveBeenLastCalledWith('B', 'v2', 0));
    click(byName(rowB, '重命名'));
    const field = rowB.querySelector('input');
    press('Enter', field!);
    expect(actions.renameChapter).not.toHaveBeenCalled();
    click(byName(rowB, '重命名'));
    typeInto(rowB.querySelector('input'), ' 新名 ');
    press('Enter', rowB.querySelector('input')!);
    await waitFor(() => expect(actions.renameChapter).toHaveBeenCalledWith('B', '新名'));
    click(byName(rowB, '删除章节'));
    await waitFor(() => expect(appDialogMessage()).toBe('删除章节“章B”？此操作无法撤销。'));
    answerAppDialog(true);
    await waitFor(() => expect(actions.deleteChapter).toHaveBeenCalledWith('B'));
  });

  it('opening a chapter closes the manager; a press outside the panel closes it too', async () => {
    show();
    click(byName(document.body, '管理 · 4 章'));
    click(byName(document.querySelector('[data-manager-row="D"]')!, '章D'));
    await waitFor(() => expect(document.querySelector('[aria-label="章节管理"]')).toBeNull());
    expect(actions.selectChapter).toHaveBeenCalledWith('D');
    expect(document.querySelector('[aria-label="章节管理"]')).toBeNull();
    click(byName(document.body, '管理 · 4 章'));
    fire(document.querySelector('[aria-label="章节管理"]')?.parentElement, 'pointerdown');
    expect(document.querySelector('[aria-label="章节管理"]')).toBeNull();
  });

  it('one action at a time: while a move runs every move button is disabled', async () => {
    let finish: () => void = () => {};
    actions.moveChapter.mockImplementation(() => new Promise<void>((resolve) => (finish = resolve)));
    show();
    click(byName(document.body, '管理 · 4 章'));
    click(byName(document.querySelector('[data-manager-row="A"]')!, '下移'));
    const other = byName(document.querySelector('[data-manager-row="B"]')!, '下移') as HTMLButtonElement;
    expect(other.disabled).toBe(true);
    expect(byName(document.querySelector('[data-manager-row="A"]')!, '下移')).toBeUndefined();
    finish();
    await waitFor(() => expect((byName(document.querySelector('[data-manager-row="B"]')!, '下移') as HTMLButtonElement).disabled).toBe(false));
  });
});

describe('a long directory', () => {
  // 400 chapters: 1–200 unfiled, 201–400 in 卷一; the open chapter is the last one.
  const longNovel = () =>
    useLibraryStore.setState({
      volumes: [volume('v1', '卷一', 0)],
      chapters: Array.from({ length: 400 }, (_, k) => chapter(`L${k}`, k < 200 ? null : 'v1', k)),
      currentChapterId: 'L399',
    });
  const builtRows = () => [...document.querySelectorAll('[data-chapter-row]')].map((row) => row.getAttribute('data-chapter-row'));

  it.each([
    ['with volumes', {}],
    ['as a flat list', { structureEnabled: false }],
  ])('%s builds the first rows and the rows in use, and stands in for the rest with gaps', (_name, props) => {
    longNovel();
    show(props);
    const rows = builtRows();
    expect(rows.length).toBeLessThan(100);
    expect(rows.slice(0, 3)).toEqual(['L0', 'L1', 'L2']);
    expect(rows).toContain('L399');
    expect(document.querySelectorAll('[data-directory-gap]').length).toBeGreaterThan(0);
  });

  it('its first frame builds only the rows in view; the rows beyond follow a frame later, the first ones kept', async () => {
    // A sidebar 400 px high at the list's top (jsdom lays nothing out).
    const height = vi.spyOn(HTMLElement.prototype, 'clientHeight', 'get').mockReturnValue(400);
    longNovel();
    show();
    const first = builtRows();
    await act(async () => {
      await new Promise((resolve) => setTimeout(resolve, 100));
    });
    const later = builtRows();
    height.mockRestore();
    expect(first.slice(0, 3)).toEqual(['L0', 'L1', 'L2']);
    expect(first).toContain('L399');
    expect(later.length).toBeGreaterThan(first.length);
    expect(later).toEqual(expect.arrayContaining(first));
    expect(later.length).toBeLessThan(100);
  });

  it('the chapter manager builds the first rows and stands in for the rest with gaps', async () => {
    longNovel();
    show();
    click(byName(document.body, '管理 · 400 章'));
    const rows = [...document.querySelectorAll('[data-manager-row]')].map((row) => row.getAttribute('data-manager-row'));
    expect(rows.length).toBeLessThan(100);
    expect(rows[0]).toBe('L0');
    expect(document.querySelector('[aria-label="章节管理"] [data-directory-gap]')).not.toBeNull();
    expect(document.querySelectorAll('[data-manager-section]')).toHaveLength(2);
  });

  it('keeps the row whose menu is open, and its actions work', async () => {
    longNovel();
    show();
    click(byName(document.querySelector('[data-chapter-row="L399"]')!, '“章L399”的更多操作'));
    click(byName(document.querySelector('[data-chapter-row="L399"]')!, '上移'));
    await waitFor(() => expect(actions.moveChapter).toHaveBeenCalledWith('L399', 'v1', 198));
  });
});
