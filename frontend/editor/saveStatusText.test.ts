import { describe, expect, it } from 'vitest';
import { noUnsentChapters, type UnsentChapters } from '../store/state';
import { saveStatusHint, saveStatusIsAlarm, saveStatusText, type SaveStatusFacts } from './saveStatusText';

const facts = (overrides: Partial<SaveStatusFacts>): SaveStatusFacts => ({
  composing: false,
  status: 'idle',
  error: null,
  lastSavedAt: null,
  unsent: noUnsentChapters,
  cloud: false,
  ...overrides,
});
const waiting = (count: number, keptOnDevice: boolean, folder: string | null = null, lasting = true): UnsentChapters => ({
  count,
  keptOnDevice,
  copy: folder === null ? null : { folder, lasting },
});

describe('the save status tells the truth in each edition', () => {
  it.each<[string, Partial<SaveStatusFacts>, string, string, boolean]>([
    ['nothing typed', {}, '自动保存已开启', 'Autosave is on', false],
    ['saving', { status: 'saving', unsent: waiting(2, true) }, '正在保存…', 'Saving…', true],
    ['composing', { composing: true, status: 'error' }, '选字后自动保存', 'Saves after text is confirmed', true],
    ['local: a failed text kept on the device', { status: 'error', unsent: waiting(1, true, '/run/x') }, '保存失败 · 本机草稿已保留', 'Save failed · recovery draft kept', true],
    ['local: a failed text kept nowhere', { status: 'error', unsent: waiting(1, false) }, '保存失败 · 仅在窗口中', 'Save failed · only in this window', true],
    ['local: another chapter saved, one still waits', { status: 'saved', lastSavedAt: '2026-01-01T00:00:00Z', unsent: waiting(1, true) }, '保存失败 · 本机草稿已保留', 'Save failed · recovery draft kept', true],
    ['a failure with no chapter waiting (the day record)', { status: 'error' }, '保存失败', 'Save failed', true],
    ['cloud: chapters waiting for the service', { cloud: true, status: 'saved', lastSavedAt: '2026-01-01T00:00:00Z', unsent: waiting(3, true) }, '未同步 · 3 章', 'Not synced · 3 chapters', true],
    ['cloud: one chapter', { cloud: true, status: 'error', unsent: waiting(1, true) }, '未同步 · 1 章', 'Not synced · 1 chapter', true],
    ['cloud: a draft the device could not keep', { cloud: true, status: 'error', unsent: waiting(2, false) }, '未同步 · 2 章 · 仅在窗口中', 'Not synced · 2 chapters · only in this window', true],
  ])('%s', (_name, given, chinese, english, alarm) => {
    expect(saveStatusText(facts(given), 'zh-CN')).toBe(chinese);
    expect(saveStatusText(facts(given), 'en')).toBe(english);
    expect(saveStatusIsAlarm(facts(given))).toBe(alarm);
  });

  it('a saved status shows the time', () => {
    expect(saveStatusText(facts({ status: 'saved', lastSavedAt: new Date(2026, 0, 1, 9, 5).toISOString() }), 'zh-CN')).toBe('09:05 已保存');
  });
});

describe('its tooltip says where the waiting text is', () => {
  it.each<[string, Partial<SaveStatusFacts>, string | undefined]>([
    ['nothing wrong', {}, undefined],
    ['the reason alone', { status: 'error', error: '磁盘已满' }, '磁盘已满'],
    ['local: the folder', { status: 'error', error: '磁盘已满', unsent: waiting(1, true, '/home/w/本机草稿') }, '磁盘已满\n本机草稿：/home/w/本机草稿'],
    ['local: a folder gone at a restart', { status: 'error', unsent: waiting(1, true, '/run/user/1000/本机草稿', false) }, '本机草稿：/run/user/1000/本机草稿（重启电脑后不再保留）'],
    ['kept nowhere', { status: 'error', unsent: waiting(1, false) }, '本机没能保留草稿：保存成功之前请不要关闭窗口。'],
    ['cloud', { cloud: true, status: 'error', error: '网络连接失败', unsent: waiting(2, true) }, '网络连接失败\n本机草稿已保留，网络恢复后会自动上传。'],
  ])('%s', (_name, given, hint) => {
    expect(saveStatusHint(facts(given), 'zh-CN')).toBe(hint);
  });
});
