// The writer's own music tracks, kept in the web view's key-value database so that they survive
// restarts. Each operation opens the database, runs one transaction and closes it again.
import { openDB, type DBSchema, type IDBPDatabase } from 'idb';
import { pickText } from '../i18n/language';

const MUSIC_DATABASE_NAME = 'tamsel-music';

export const MUSIC_LIMITS = {
  tracks: 30,
  fileBytes: 80 * 1024 * 1024,
} as const;

/** What the file chooser offers; several files may be chosen at once. */
export const MUSIC_ACCEPT = 'audio/mpeg,audio/mp4,audio/x-m4a,audio/wav,audio/ogg,.mp3,.m4a,.wav,.ogg';

/** The file endings taken as audio whatever type the file claims. */
export const AUDIO_EXTENSION = /\.(?:mp3|m4a|mp4|wav|ogg)$/i;

export interface MusicTrackRecord {
  id: string;
  /** The file's name as chosen, extension included. */
  name: string;
  type: string;
  size: number;
  blob: Blob;
  /** Milliseconds at import plus the file's index within that import, so one import keeps its order. */
  createdAt: number;
}

export interface MusicImportResult {
  tracks: MusicTrackRecord[];
  /** Audio files left out because the playlist was full. */
  skipped: number;
  /** Files that are not audio. */
  unsupported: number;
}

interface MusicSchema extends DBSchema {
  tracks: { key: string; value: MusicTrackRecord };
}

/** A refusal or failure whose message is meant for the writer as it stands. */
class MusicLibraryError extends Error {
  override name = 'MusicLibraryError';
}

const musicLibraryText = {
  unavailable: () => pickText('当前环境不支持本地音乐库', 'This environment does not support a local music library.'),
  cannotOpen: () => pickText('无法打开本地音乐库', 'Could not open the local music library.'),
  readFailed: () => pickText('读取本地音乐失败', 'Could not read local music.'),
  writeFailed: () => pickText('保存本地音乐失败', 'Could not save local music.'),
  writeAborted: () => pickText('保存本地音乐已取消', 'Saving local music was cancelled.'),
  noAudio: () => pickText('请选择 MP3、M4A、WAV 或 OGG 音频文件', 'Choose MP3, M4A, WAV, or OGG audio files.'),
  tooLarge: (name: string) =>
    pickText(`“${name}”超过 80 MB，请选择更小的音频文件`, `“${name}” is larger than 80 MB. Choose a smaller file.`),
  full: () =>
    pickText('本地歌单最多保存 30 首，请先删除一些音乐', 'The local playlist holds up to 30 tracks. Remove some music first.'),
};

function isSupportedAudio(file: Pick<File, 'name' | 'type'>): boolean {
  return file.type.startsWith('audio/') || AUDIO_EXTENSION.test(file.name);
}

function newTrackId(): string {
  if (typeof crypto !== 'undefined' && typeof crypto.randomUUID === 'function') return crypto.randomUUID();
  const random = Math.floor(Math.random() * 0x1_0000_0000).toString(16);
  return `music-${Date.now()}-${random}`;
}

async function openMusicDatabase(): Promise<IDBPDatabase<MusicSchema>> {
  if (typeof indexedDB === 'undefined') throw new MusicLibraryError(musicLibraryText.unavailable());
  try {
    return await openDB<MusicSchema>(MUSIC_DATABASE_NAME, 1, {
      upgrade(database) {
        database.createObjectStore('tracks', { keyPath: 'id' });
      },
    });
  } catch {
    throw new MusicLibraryError(musicLibraryText.cannotOpen());
  }
}

async function withDatabase<T>(run: (db: IDBPDatabase<MusicSchema>) => Promise<T>): Promise<T> {
  const db = await openMusicDatabase();
  try {
    return await run(db);
  } finally {
    db.close();
  }
}

/** The writer's message for a failed write: cancelled when the transaction was aborted. */
function writeError(error: unknown): MusicLibraryError {
  if (error instanceof MusicLibraryError) return error;
  const aborted = error instanceof DOMException && error.name === 'AbortError';
  return new MusicLibraryError(aborted ? musicLibraryText.writeAborted() : musicLibraryText.writeFailed());
}

/** Every stored track, oldest first. */
export function listTracks(): Promise<MusicTrackRecord[]> {
  return withDatabase(async (db) => {
    try {
      const tracks = await db.getAll('tracks');
      return tracks.sort((a, b) => a.createdAt - b.createdAt);
    } catch {
      throw new MusicLibraryError(musicLibraryText.readFailed());
    }
  });
}

/**
 * Stores the supported files that fit, in the order chosen, all in one transaction. Refuses the
 * whole choice when no file is audio, when one audio file is too large, or when the list is full.
 */
export function importTracks(files: readonly File[], now = Date.now()): Promise<MusicImportResult> {
  return withDatabase(async (db) => {
    const transaction = db.transaction('tracks', 'readwrite');
    // A refusal still lets the transaction end (it wrote nothing), so nothing is left pending.
    const done = transaction.done.catch((error: unknown) => error);
    let stored: number;
    try {
      stored = await transaction.store.count();
    } catch {
      throw new MusicLibraryError(musicLibraryText.readFailed());
    }
    const audio = files.filter(isSupportedAudio);
    if (audio.length === 0) throw new MusicLibraryError(musicLibraryText.noAudio());
    const tooLarge = audio.find((file) => file.size > MUSIC_LIMITS.fileBytes);
    if (tooLarge) throw new MusicLibraryError(musicLibraryText.tooLarge(tooLarge.name));
    const room = MUSIC_LIMITS.tracks - stored;
    if (room <= 0) throw new MusicLibraryError(musicLibraryText.full());

    const tracks = audio.slice(0, room).map(
      (file, index): MusicTrackRecord => ({
        id: newTrackId(),
        name: file.name,
        type: file.type || 'audio/mpeg',
        size: file.size,
        blob: file,
        createdAt: now + index,
      }),
    );
    try {
      await Promise.all(tracks.map((track) => transaction.store.put(track)));
    } catch (error) {
      throw writeError(error);
    }
    const failure = await done;
    if (failure !== undefined) throw writeError(failure);
    return { tracks, skipped: audio.length - tracks.length, unsupported: files.length - audio.length };
  });
}

export function deleteTrack(id: string): Promise<void> {
  return withDatabase(async (db) => {
    try {
      const transaction = db.transaction('tracks', 'readwrite');
      await Promise.all([transaction.store.delete(id), transaction.done]);
    } catch (error) {
      throw writeError(error);
    }
  });
}
