// The player's volume and repeat setting, kept on this device. A value that is missing, unreadable
// or out of range reads as the default; a storage that refuses a write is ignored.
export const MUSIC_VOLUME_KEY = 'tamsel-music-volume-v2';
export const MUSIC_REPEAT_KEY = 'tamsel-music-repeat';
const DEFAULT_MUSIC_VOLUME = 0.55;
export const MUSIC_VOLUME_STEP = 0.05;

function read(key: string): string | null {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
}

function write(key: string, value: string): void {
  try {
    localStorage.setItem(key, value);
  } catch {
    // The defaults apply at the next start.
  }
}

export function readMusicVolume(): number {
  const text = read(MUSIC_VOLUME_KEY);
  const volume = text === null || text.trim() === '' ? Number.NaN : Number(text);
  return Number.isFinite(volume) && volume >= 0 && volume <= 1 ? volume : DEFAULT_MUSIC_VOLUME;
}

export function writeMusicVolume(volume: number): void {
  write(MUSIC_VOLUME_KEY, String(volume));
}

export function readMusicRepeat(): boolean {
  return read(MUSIC_REPEAT_KEY) === 'true';
}

export function writeMusicRepeat(repeat: boolean): void {
  write(MUSIC_REPEAT_KEY, String(repeat));
}
