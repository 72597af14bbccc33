// @vitest-environment node
// (Node's File survives the key-value database's structured clone; the DOM test environment's does not.)
import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { setCurrentLanguage } from '../i18n/language';
import { deleteTrack, importTracks, listTracks, MUSIC_LIMITS } from './musicLibrary';

const NOW = Date.parse('2024-05-01T08:00:00.000Z');

function audioFile(name: string, type = 'audio/mpeg', size?: number): File {
  const file = new File([new Uint8Array([1, 2, 3])], name, { type });
  if (size !== undefined) Object.defineProperty(file, 'size', { value: size });
  return file;
}

async function storeTracks(count: number) {
  if (count === 0) return;
  const files = Array.from({ length: count }, (_, index) => audioFile(`stored-${index + 1}.mp3`));
  await importTracks(files, NOW - 1000);
}

beforeEach(() => {
  globalThis.indexedDB = new IDBFactory();
  setCurrentLanguage('zh-CN');
});
afterEach(() => {
  setCurrentLanguage('zh-CN');
});

describe('importing tracks', () => {
  it.each([
    // stored, chosen, added, skipped, unsupported
    { stored: 28, chosen: ['1.mp3', '2.mp3', '3.mp3', '4.mp3', '5.mp3'], added: ['1.mp3', '2.mp3'], skipped: 3, unsupported: 0 },
    { stored: 0, chosen: ['notes.txt', 'song.mp3'], added: ['song.mp3'], skipped: 0, unsupported: 1 },
    { stored: 29, chosen: ['a.wav', 'b.ogg'], added: ['a.wav'], skipped: 1, unsupported: 0 },
  ])('$stored stored and $chosen chosen adds $added', async ({ stored, chosen, added, skipped, unsupported }) => {
    await storeTracks(stored);
    const files = chosen.map((name) => audioFile(name, name.endsWith('.txt') ? 'text/plain' : 'audio/mpeg'));
    const result = await importTracks(files, NOW);
    expect(result.tracks.map((track) => track.name)).toEqual(added);
    expect(result).toMatchObject({ skipped, unsupported });
    const listed = await listTracks();
    expect(listed).toHaveLength(stored + added.length);
    expect(listed.slice(stored).map((track) => [track.name, track.createdAt])).toEqual(added.map((name, index) => [name, NOW + index]));
  });

  it('accepts a.MP3 without a media type as audio/mpeg, and audio by its type alone', async () => {
    const result = await importTracks([audioFile('a.MP3', ''), audioFile('rain', 'audio/flac')], NOW);
    expect(result.tracks.map(({ name, type, size }) => ({ name, type, size }))).toEqual([
      { name: 'a.MP3', type: 'audio/mpeg', size: 3 },
      { name: 'rain', type: 'audio/flac', size: 3 },
    ]);
    const [stored] = await listTracks();
    expect(new Uint8Array(await stored!.blob.arrayBuffer())).toEqual(new Uint8Array([1, 2, 3]));
  });

  it.each([
    {
      why: 'one file over 80 MiB',
      stored: 0,
      files: () => [audioFile('a.mp3'), audioFile('big.mp3', 'audio/mpeg', MUSIC_LIMITS.fileBytes + 1), audioFile('c.mp3')],
      zh: '“big.mp3”超过 80 MB，请选择更小的音频文件',
      en: '“big.mp3” is larger than 80 MB. Choose a smaller file.',
    },
    {
      why: 'no audio at all',
      stored: 0,
      files: () => [audioFile('a.txt', 'text/plain')],
      zh: '请选择 MP3、M4A、WAV 或 OGG 音频文件',
      en: 'Choose MP3, M4A, WAV, or OGG audio files.',
    },
    {
      why: 'a full playlist',
      stored: 30,
      files: () => [audioFile('a.mp3')],
      zh: '本地歌单最多保存 30 首，请先删除一些音乐',
      en: 'The local playlist holds up to 30 tracks. Remove some music first.',
    },
  ])('refuses the whole choice for $why, storing nothing', async ({ stored, files, zh, en }) => {
    await storeTracks(stored);
    await expect(importTracks(files(), NOW)).rejects.toThrow(zh);
    setCurrentLanguage('en');
    await expect(importTracks(files(), NOW)).rejects.toThrow(en);
    expect(await listTracks()).toHaveLength(stored);
  });

  it('a file of exactly 80 MiB is accepted', async () => {
    const result = await importTracks([audioFile('exact.mp3', 'audio/mpeg', MUSIC_LIMITS.fileBytes)], NOW);
    expect(result.tracks).toHaveLength(1);
  });
});

describe('the stored list', () => {
  it('lists oldest first and deletes one track', async () => {
    await importTracks([audioFile('later.mp3')], NOW + 10);
    await importTracks([audioFile('first.mp3'), audioFile('second.mp3')], NOW);
    const listed = await listTracks();
    expect(listed.map((track) => track.name)).toEqual(['first.mp3', 'second.mp3', 'later.mp3']);
    await deleteTrack(listed[1]!.id);
    expect((await listTracks()).map((track) => track.name)).toEqual(['first.mp3', 'later.mp3']);
  });

  it('without the key-value database every operation says so', async () => {
    Reflect.deleteProperty(globalThis, 'indexedDB');
    await expect(listTracks()).rejects.toThrow('当前环境不支持本地音乐库');
    await expect(importTracks([audioFile('a.mp3')])).rejects.toThrow('当前环境不支持本地音乐库');
    await expect(deleteTrack('x')).rejects.toThrow('当前环境不支持本地音乐库');
  });
});
