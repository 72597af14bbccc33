import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setCurrentLanguage } from '../i18n/language';
import { waitFor } from '@testing-library/react';
import { byName, click, fire, render, type Rendered } from '../testing/domTesting';
import type { MusicImportResult, MusicTrackRecord } from './musicLibrary';
import { MusicPanel } from './MusicPanel';
import { MUSIC_REPEAT_KEY, MUSIC_VOLUME_KEY } from './musicSettings';

// The stored tracks, kept in memory; the library's own rules are tested against a real database.
const library = vi.hoisted(() => ({
  tracks: [] as MusicTrackRecord[],
  nextImport: null as MusicImportResult | null,
}));
vi.mock('./musicLibrary', async (importOriginal) => ({
  ...(await importOriginal<typeof import('./musicLibrary')>()),
  listTracks: async () => [...library.tracks],
  importTracks: async () => {
    const result = library.nextImport!;
    library.tracks.push(...result.tracks);
    return result;
  },
  deleteTrack: async (id: string) => {
    library.tracks = library.tracks.filter((track) => track.id !== id);
  },
}));

function track(n: number): MusicTrackRecord {
  return { id: `track-${n}`, name: `曲${n}.mp3`, type: 'audio/mpeg', size: 3, blob: new Blob(['abc']), createdAt: n };
}

let rendered: Rendered | null = null;
let play: ReturnType<typeof vi.fn>;
const revoked: string[] = [];

beforeEach(() => {
  setCurrentLanguage('zh-CN');
  localStorage.clear();
  library.tracks = [];
  library.nextImport = null;
  revoked.length = 0;
  let objectUrls = 0;
  vi.stubGlobal('URL', Object.assign(URL, {
    createObjectURL: () => `blob:track-${(objectUrls += 1)}`,
    revokeObjectURL: (url: string) => revoked.push(url),
  }));
  play = vi.fn(async function (this: HTMLMediaElement) {
    Object.defineProperty(this, 'paused', { value: false, configurable: true });
  });
  vi.spyOn(HTMLMediaElement.prototype, 'play').mockImplementation(play);
  vi.spyOn(HTMLMediaElement.prototype, 'pause').mockImplementation(function (this: HTMLMediaElement) {
    Object.defineProperty(this, 'paused', { value: true, configurable: true });
  });
  vi.spyOn(HTMLMediaElement.prototype, 'load').mockImplementation(() => {});
});
afterEach(() => {
  rendered?.unmount();
  rendered = null;
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

async function show() {
  rendered = render(<MusicPanel open onClose={() => {}} />);
  // The stored tracks are read after the panel shows.
  await waitFor(() => expect(document.querySelectorAll('[data-music-panel] [data-music-track]')).toHaveLength(library.tracks.length));
}

const panel = () => document.querySelector<HTMLElement>('[data-music-panel]');
const audio = () => document.querySelector<HTMLAudioElement>('[data-music-audio]')!;
const currentName = () => panel()?.querySelector('[data-music-current]')?.textContent;
const message = () => panel()?.querySelector('[data-music-message]')?.textContent;
const rowLabels = () => [...panel()!.querySelectorAll('[data-music-track] button[aria-current], [data-music-track] button:first-child')].map((row) => row.textContent);

describe('the music panel', () => {
  it('lists the stored tracks without their extension; the first is current', async () => {
    library.tracks = [track(1), track(2)];
    await show();
    expect(panel()!.textContent).toContain('内置 0 种 · 本地 2/30');
    expect(rowLabels()).toEqual(['1曲1', '2曲2']);
    expect(currentName()).toBe('曲1');
    expect(audio().getAttribute('src')).toBe('blob:track-1');
  });

  it('a single track starts again when it ends with repeat off', async () => {
    library.tracks = [track(1)];
    await show();
    click(byName(panel()!, '播放'));
    await waitFor(() => expect(play).toHaveBeenCalledTimes(1));
    audio().currentTime = 42;
    act(() => {
      audio().dispatchEvent(new Event('ended'));
    });
    await waitFor(() => expect(play).toHaveBeenCalledTimes(2));
    expect(audio().currentTime).toBe(0);
    expect(byName(panel()!, '暂停')).toBeDefined();
  });

  it('removing the playing third of five makes the former fourth current, not playing', async () => {
    library.tracks = [1, 2, 3, 4, 5].map(track);
    await show();
    click(panel()!.querySelectorAll('[data-music-track] button')[4]);
    await waitFor(() => expect(byName(panel()!, '暂停')).toBeDefined());
    expect(currentName()).toBe('曲3');
    expect(byName(panel()!, '暂停')).toBeDefined();
    click(panel()!.querySelector('[data-music-track="track-3"] button[aria-label="从歌单移除"]'));
    await waitFor(() => expect(message()).toBe('已从本地歌单移除，原音乐文件不受影响'));
    expect(currentName()).toBe('曲4');
    expect(byName(panel()!, '播放')).toBeDefined();
    expect(audio().paused).toBe(true);
    expect(message()).toBe('已从本地歌单移除，原音乐文件不受影响');
    expect(revoked).toEqual(['blob:track-3']);
    expect(library.tracks.map((entry) => entry.id)).toEqual(['track-1', 'track-2', 'track-4', 'track-5']);
  });

  it('closing the panel while a track plays leaves it playing; reopening shows it playing', async () => {
    library.tracks = [track(1), track(2)];
    await show();
    click(byName(panel()!, '下一首'));
    await waitFor(() => expect(audio().paused).toBe(false));
    rendered!.rerender(<MusicPanel open={false} onClose={() => {}} />);
    expect(panel()).toBeNull();
    expect(audio().paused).toBe(false);
    rendered!.rerender(<MusicPanel open onClose={() => {}} />);
    expect(currentName()).toBe('曲2');
    expect(byName(panel()!, '暂停')).toBeDefined();
    expect(panel()!.querySelector('[data-music-track="track-2"]')?.textContent).toContain('♪');
  });

  it('says what an import added, ignored and skipped', async () => {
    await show();
    expect(byName(panel()!, '还没有本地音乐，点击这里导入')).toBeDefined();
    library.nextImport = { tracks: [track(1), track(2)], skipped: 3, unsupported: 1 };
    const input = document.querySelector<HTMLInputElement>('[data-music-input]')!;
    Object.defineProperty(input, 'files', { value: [new File(['x'], '曲1.mp3')], configurable: true });
    fire(input, 'change');
    await waitFor(() => expect(message()).toBe('已加入 2 首本地音乐；忽略 1 个非音频文件；歌单已满，跳过 3 首'));
    expect(currentName()).toBe('曲1');
    expect(play).not.toHaveBeenCalled();
  });

  it('a refused play stops the player and says so', async () => {
    library.tracks = [track(1)];
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    play.mockRejectedValueOnce(new Error('NotSupportedError'));
    await show();
    click(byName(panel()!, '播放'));
    await waitFor(() => expect(message()).toBe('暂时无法播放这首音乐，请检查文件格式'));
    expect(byName(panel()!, '播放')).toBeDefined();
    expect(error).toHaveBeenCalledWith('Music playback failed', expect.any(Error));
  });

  it('reads a volume out of range as 0.55 and keeps what the writer sets; writes the repeat setting', async () => {
    localStorage.setItem(MUSIC_VOLUME_KEY, '1.5');
    library.tracks = [track(1)];
    await show();
    expect(audio().volume).toBe(0.55);
    expect(localStorage.getItem(MUSIC_REPEAT_KEY)).toBe('false');
    const slider = panel()!.querySelector<HTMLInputElement>('input[aria-label="音乐音量"]')!;
    act(() => {
      const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!;
      setValue.call(slider, '0.3');
      slider.dispatchEvent(new Event('input', { bubbles: true }));
    });
    expect(audio().volume).toBe(0.3);
    expect(localStorage.getItem(MUSIC_VOLUME_KEY)).toBe('0.3');
    click(byName(panel()!, '开启单曲循环'));
    expect(audio().loop).toBe(true);
    expect(localStorage.getItem(MUSIC_REPEAT_KEY)).toBe('true');
  });
});
