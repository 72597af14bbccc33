import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setCurrentLanguage } from '../i18n/language';
import { FLUSH_SAVE_EVENT, useLibraryStore, type FlushSaveDetail } from '../store';
import { waitFor } from '@testing-library/react';
import { answerAppDialog, appDialogMessage, byName, click, fire, press, type Rendered } from '../testing/domTesting';
import { testNovel } from '../testing/testRecords';
import { renderSettingsDialog, settingsDialog as dialog } from '../testing/settingsDialog';
import { installBridge, removeBridge } from '../testing/fakeBridge';

const steps: string[] = [];

vi.mock('../storage/selectRepository', async (original) => ({
  ...(await original<typeof import('../storage/selectRepository')>()),
  prepareRepositoryForRelocation: vi.fn(async () => void steps.push('close database')),
}));
vi.mock('../storage/databaseLocation', async (original) => ({
  ...(await original<typeof import('../storage/databaseLocation')>()),
  reloadPage: vi.fn(() => void steps.push('reload')),
}));

type Answer = { ok: true; value: unknown } | { ok: false; error: unknown };
type Host = Record<string, (args: Record<string, unknown>) => Answer | Promise<Answer>>;

const custom = { path: '/data/塔姆塞数据/tamsel.db', defaultPath: '/home/w/.local/share/com.tamsel.writer.cn/tamsel.db', isCustom: true };
const standard = { path: custom.defaultPath, defaultPath: custom.defaultPath, isCustom: false };
let host: Host;
let rendered: Rendered | null = null;
const initial = useLibraryStore.getState();

function installHost() {
  const postMessage = vi.fn(async ({ op, args }: { op: string; args: Record<string, unknown> }) => {
    steps.push(op);
    const answer = await (host[op]?.(args) ?? { ok: false, error: `no ${op}` });
    return JSON.stringify(answer);
  });
  installBridge(postMessage);
  return postMessage;
}

const block = () => document.querySelector<HTMLElement>('[data-storage-block]')!;
const badge = () => block().querySelector('[data-location-badge]')?.textContent;
const pathLine = () => block().querySelector('[data-location-path]')?.textContent;
const errorLine = () => block().querySelector('[role="alert"]')?.textContent ?? null;

function show(onClose = vi.fn()) {
  rendered = renderSettingsDialog(onClose).rendered;
  return onClose;
}

/** The block has read where the database is. */
const locationRead = () => waitFor(() => expect(badge()).not.toBe('正在读取…'));

/** Picks the folder the host's picker answers, then asks to move there. */
async function pickAndAskToMove() {
  await locationRead();
  click(byName(block(), '选择文件夹'));
  await waitFor(() => expect(byName(block(), '迁移并使用')).toBeDefined());
  steps.length = 0;
  click(byName(block(), '迁移并使用'));
  await waitFor(() => expect(appDialogMessage()).not.toBeNull());
}

beforeEach(() => {
  setCurrentLanguage('zh-CN');
  steps.length = 0;
  host = {
    get_storage_location: () => ({ ok: true, value: standard }),
    'plugin:dialog|open': () => ({ ok: true, value: '/mnt/备份盘' }),
    relocate_database: () => ({ ok: true, value: custom }),
  };
  installHost();
  useLibraryStore.setState({ ...initial, novels: [testNovel('novel-a', '雪夜')], currentNovelId: 'novel-a' });
});
afterEach(() => {
  rendered?.unmount();
  rendered = null;
  removeBridge();
  vi.restoreAllMocks();
});

describe('the database location block', () => {
  it('reads the location at every opening, showing its reading state until the answer comes', async () => {
    let answer: (value: Answer) => void = () => {};
    host.get_storage_location = () => new Promise((resolve) => (answer = resolve));
    show();
    expect([badge(), pathLine()]).toEqual(['正在读取…', '正在读取保存位置…']);
    expect(byName(block(), '选择文件夹')?.hasAttribute('disabled')).toBe(true);
    answer({ ok: true, value: custom });
    await waitFor(() => expect([badge(), pathLine()]).toEqual(['自定义位置', custom.path]));
    expect(byName(block(), '恢复默认位置')).toBeDefined();
  });

  it('shows the host\'s message when the location cannot be read', async () => {
    host.get_storage_location = () => ({ ok: false, error: '无法读取本地数据库位置：权限不足' });
    show();
    await waitFor(() => expect([badge(), pathLine(), errorLine()]).toEqual(['应用默认位置', '暂时无法读取路径', '无法读取本地数据库位置：权限不足']));
  });

  it('opens the folder picker at the database\'s folder, and shows the new place', async () => {
    const post = installHost();
    show();
    await locationRead();
    expect(byName(block(), '恢复默认位置')).toBeUndefined();
    click(byName(block(), '选择文件夹'));
    await waitFor(() => expect(block().querySelector('[data-new-location]')?.textContent).toBe('/mnt/备份盘/塔姆塞数据/tamsel.db'));
    expect(post.mock.calls.find(([message]) => message.op === 'plugin:dialog|open')?.[0].args).toEqual({
      title: '选择塔姆塞本地数据保存文件夹',
      defaultPath: '/home/w/.local/share/com.tamsel.writer.cn',
      canCreateDirectories: true,
      directory: true,
      multiple: false,
    });
    expect(block().querySelector('[data-new-location]')?.textContent).toBe('/mnt/备份盘/塔姆塞数据/tamsel.db');
  });

  it('changes nothing when the picker is cancelled, and says so when it fails', async () => {
    host['plugin:dialog|open'] = () => ({ ok: true, value: null });
    show();
    await locationRead();
    click(byName(block(), '选择文件夹'));
    await waitFor(() => expect(steps).toContain('plugin:dialog|open'));
    expect([block().querySelector('[data-new-location]'), errorLine(), byName(block(), '迁移并使用')]).toEqual([null, null, undefined]);
    host['plugin:dialog|open'] = () => ({ ok: false, error: '' });
    click(byName(block(), '选择文件夹'));
    await waitFor(() => expect(errorLine()).toBe('无法打开文件夹选择器。'));
  });

  it('refuses a folder inside the current novels folder', async () => {
    host['plugin:dialog|open'] = () => ({ ok: true, value: '/home/w/.local/share/com.tamsel.writer.cn/小说/雪夜' });
    show();
    await locationRead();
    click(byName(block(), '选择文件夹'));
    await waitFor(() => expect(errorLine()).toBe('不能把数据迁移到当前的“小说”文件夹里面，请选择它以外的文件夹。'));
    expect(byName(block(), '迁移并使用')).toBeUndefined();
  });

  it('does nothing when the writer refuses the confirmation', async () => {
    show();
    await pickAndAskToMove();
    expect(appDialogMessage()).toBe('确定把本地数据库迁移到这里吗？\n\n/mnt/备份盘/塔姆塞数据/tamsel.db\n\n迁移完成后应用会自动重新载入。');
    answerAppDialog(false);
    await waitFor(() => expect(appDialogMessage()).toBeNull());
    expect(steps).toEqual([]);
    expect(byName(dialog(), '关闭设置')?.hasAttribute('disabled')).toBe(false);
  });

  it('flushes the editor, closes the database, moves it and reloads; the dialog stays open meanwhile', async () => {
    const flushes: string[] = [];
    const onFlush = (event: Event) => {
      steps.push('flush editor');
      (event as CustomEvent<FlushSaveDetail>).detail.waitUntil(Promise.resolve().then(() => void flushes.push('saved')));
    };
    window.addEventListener(FLUSH_SAVE_EVENT, onFlush);
    let finish: (answer: Answer) => void = () => {};
    host.relocate_database = (args) => {
      expect(args).toEqual({ destinationDirectory: '/mnt/备份盘' });
      return new Promise((resolve) => (finish = resolve));
    };
    const onClose = show();
    await pickAndAskToMove();
    answerAppDialog(true);
    await waitFor(() => expect(steps).toEqual(['flush editor', 'close database', 'relocate_database']));
    expect(flushes).toEqual(['saved']);

    press('Escape');
    fire(dialog().parentElement, 'pointerdown');
    expect(onClose).not.toHaveBeenCalled();
    expect(byName(dialog(), '关闭设置')?.hasAttribute('disabled')).toBe(true);
    expect(byName(block(), '选择文件夹')?.hasAttribute('disabled')).toBe(true);

    finish({ ok: true, value: custom });
    await waitFor(() => expect(steps.at(-1)).toBe('reload'));
    expect(appDialogMessage()).toBeNull();
    window.removeEventListener(FLUSH_SAVE_EVENT, onFlush);
  });

  it('moves back to the default place after asking, and reports a failed move before reloading all the same', async () => {
    host.get_storage_location = () => ({ ok: true, value: custom });
    host.relocate_database = (args) => {
      expect(args).toEqual({ destinationDirectory: null });
      return { ok: false, error: '恢复默认保存位置失败：设备忙' };
    };
    show();
    await waitFor(() => expect(byName(block(), '恢复默认位置')).toBeDefined());
    click(byName(block(), '恢复默认位置'));
    await waitFor(() => expect(appDialogMessage()).toBe('确定恢复应用默认保存位置吗？当前自定义位置中的数据库副本会保留。'));
    answerAppDialog(true);
    await waitFor(() => expect(appDialogMessage()).toBe('保存位置修改失败：恢复默认保存位置失败：设备忙\n\n应用将重新载入，原数据不会丢失。'));
    expect(steps.at(-1)).not.toBe('reload');
    answerAppDialog(true);
    await waitFor(() => expect(steps.at(-1)).toBe('reload'));
  });
});
