// The background music player: the playlist read from the music library, the current track and
// the audio element that plays it. It lives as long as the writing desk, so the music goes on while
// the panel is closed; the panel only shows it.
import { getInterfaceLanguage, pickText } from '../i18n/language';
import { actionFailureMessage } from '../ui/failureMessage';
import { AUDIO_EXTENSION, deleteTrack, importTracks, listTracks, type MusicTrackRecord } from './musicLibrary';
import { readMusicRepeat, readMusicVolume, writeMusicRepeat, writeMusicVolume } from './musicSettings';

interface PlaylistEntry {
  id: string;
  name: string;
  /** An object URL of the stored bytes, released when the entry goes. */
  url: string;
}

export interface MusicPlayerState {
  playlist: readonly PlaylistEntry[];
  currentId: string | null;
  playing: boolean;
  /** Seconds. */
  position: number;
  /** Seconds; 0 until the element knows it. */
  duration: number;
  volume: number;
  repeat: boolean;
  expanded: boolean;
  loading: boolean;
  importing: boolean;
  message: string;
}

const playerText = {
  loadFailed: () => pickText('无法读取本地歌单', 'Could not load the local playlist.'),
  importFailed: () => pickText('导入音乐失败', 'Could not import music.'),
  removeFailed: () => pickText('删除音乐失败', 'Could not remove the track.'),
  removed: () => pickText('已从本地歌单移除，原音乐文件不受影响', 'Removed from this playlist. The original music file is unchanged.'),
  playRefused: () => pickText('暂时无法播放这首音乐，请检查文件格式', 'This track could not be played. Check the file format.'),
  trackBroken: () => pickText('这首音乐无法播放，请换一个文件试试', 'This track cannot be played. Try another file.'),
  added: (count: number) => pickText(`已加入 ${count} 首本地音乐`, `Added ${count} local tracks`),
  ignored: (count: number) => pickText(`忽略 ${count} 个非音频文件`, `Ignored ${count} unsupported files`),
  skipped: (count: number) => pickText(`歌单已满，跳过 ${count} 首`, `Playlist full; skipped ${count} tracks`),
  separator: () => pickText('；', '; '),
};

/** The track's name as the list shows it: without its audio extension. */
export function trackTitle(name: string): string {
  return name.replace(AUDIO_EXTENSION, '');
}

/** m:ss; 0:00 for a time that is not a number or is negative. */
export function formatPlaybackTime(seconds: number): string {
  if (!Number.isFinite(seconds) || seconds < 0) return '0:00';
  const whole = Math.floor(seconds);
  return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, '0')}`;
}

export class MusicPlayer {
  private state: MusicPlayerState = {
    playlist: [],
    currentId: null,
    playing: false,
    position: 0,
    duration: 0,
    volume: readMusicVolume(),
    repeat: readMusicRepeat(),
    expanded: true,
    loading: true,
    importing: false,
    message: '',
  };
  private readonly listeners = new Set<() => void>();
  private element: HTMLAudioElement | null = null;
  /** Grows at every attach and detach: answers that arrive for an earlier one are dropped. */
  private generation = 0;
  /** Grows at every play request: only the latest one reports its outcome. */
  private playRequest = 0;
  private readonly detachListeners: (() => void)[] = [];

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  getSnapshot = (): MusicPlayerState => this.state;

  private update(patch: Partial<MusicPlayerState>): void {
    this.state = { ...this.state, ...patch };
    for (const listener of this.listeners) listener();
  }

  /** Starts with the element the panel renders: reads the playlist and follows the element's events. */
  attach(element: HTMLAudioElement): void {
    this.generation += 1;
    this.element = element;
    element.volume = this.state.volume;
    element.loop = this.state.repeat;
    writeMusicRepeat(this.state.repeat);
    const follow = (type: string, handler: () => void) => {
      element.addEventListener(type, handler);
      this.detachListeners.push(() => element.removeEventListener(type, handler));
    };
    follow('timeupdate', () => this.update({ position: element.currentTime }));
    const durationKnown = () => this.update({ duration: Number.isFinite(element.duration) ? element.duration : 0 });
    follow('loadedmetadata', durationKnown);
    follow('durationchange', durationKnown);
    // With repeat one on the element loops by itself and never ends.
    follow('ended', () => this.step(1));
    follow('error', () => {
      if (this.state.currentId !== null && element.getAttribute('src')) this.update({ playing: false, message: playerText.trackBroken() });
    });
    void this.load(this.generation);
  }

  /** Ends with the panel: the element stops and every object URL is released. */
  detach(): void {
    this.generation += 1;
    for (const remove of this.detachListeners.splice(0)) remove();
    if (this.element && !this.element.paused) this.element.pause();
    this.element = null;
    for (const entry of this.state.playlist) URL.revokeObjectURL(entry.url);
    this.update({ playlist: [], currentId: null, playing: false, loading: true });
  }

  private async load(generation: number): Promise<void> {
    this.update({ loading: true });
    let records: MusicTrackRecord[];
    try {
      records = await listTracks();
    } catch (error) {
      if (generation === this.generation) this.update({ loading: false, message: failureText(error, playerText.loadFailed()) });
      return;
    }
    if (generation !== this.generation) return;
    for (const entry of this.state.playlist) URL.revokeObjectURL(entry.url);
    const playlist = records.map(toEntry);
    const kept = playlist.some((entry) => entry.id === this.state.currentId) ? this.state.currentId : (playlist[0]?.id ?? null);
    this.update({ playlist, loading: false });
    this.makeCurrent(kept, false);
  }

  /** Makes the track current: loaded when its source differs, from 0, playing when asked. */
  private makeCurrent(id: string | null, play: boolean): void {
    const entry = this.state.playlist.find((candidate) => candidate.id === id) ?? null;
    this.update({ currentId: entry?.id ?? null, position: 0, duration: 0 });
    const element = this.element;
    if (!element) return;
    if (!entry) {
      if (element.getAttribute('src') !== null) {
        element.pause();
        element.removeAttribute('src');
        element.load();
      }
      this.update({ playing: false });
      return;
    }
    if (element.getAttribute('src') !== entry.url) {
      element.src = entry.url;
      element.load();
    }
    if (play) void this.startPlaying();
    else if (this.state.playing) void this.startPlaying();
  }

  private async startPlaying(): Promise<void> {
    const element = this.element;
    if (!element || this.state.currentId === null) return;
    const request = ++this.playRequest;
    this.update({ message: '' });
    try {
      await element.play();
      if (request === this.playRequest) this.update({ playing: true });
    } catch (error) {
      if (request !== this.playRequest) return;
      element.pause();
      console.error('Music playback failed', error);
      this.update({ playing: false, message: playerText.playRefused() });
    }
  }

  togglePlay(): void {
    if (this.state.playing) this.pause();
    else void this.startPlaying();
  }

  pause(): void {
    this.playRequest += 1;
    this.element?.pause();
    this.update({ playing: false });
  }

  /** The list's choice: the current track plays; another becomes current and plays. */
  choose(id: string): void {
    if (id === this.state.currentId) void this.startPlaying();
    else this.makeCurrent(id, true);
  }

  /** One track back (-1) or on (+1), wrapping at both ends; a single track starts again. */
  step(direction: 1 | -1): void {
    const { playlist, currentId } = this.state;
    if (playlist.length === 0) return;
    if (playlist.length === 1) {
      if (this.element) this.element.currentTime = 0;
      if (currentId === null) this.makeCurrent(playlist[0]!.id, true);
      else void this.startPlaying();
      return;
    }
    const from = Math.max(0, playlist.findIndex((entry) => entry.id === currentId));
    const next = (from + direction + playlist.length) % playlist.length;
    this.makeCurrent(playlist[next]!.id, true);
  }

  seek(seconds: number): void {
    if (this.element) this.element.currentTime = seconds;
    this.update({ position: seconds });
  }

  setVolume(volume: number): void {
    const clamped = Math.min(1, Math.max(0, volume));
    if (this.element) this.element.volume = clamped;
    writeMusicVolume(clamped);
    this.update({ volume: clamped });
  }

  toggleRepeat(): void {
    const repeat = !this.state.repeat;
    if (this.element) this.element.loop = repeat;
    writeMusicRepeat(repeat);
    this.update({ repeat });
  }

  toggleExpanded(): void {
    this.update({ expanded: !this.state.expanded });
  }

  clearMessage(): void {
    if (this.state.message !== '') this.update({ message: '' });
  }

  async importFiles(files: readonly File[]): Promise<void> {
    if (this.state.importing) return;
    const generation = this.generation;
    this.update({ importing: true });
    try {
      const result = await importTracks(files);
      if (generation !== this.generation) return;
      const added = result.tracks.map(toEntry);
      this.update({ playlist: [...this.state.playlist, ...added] });
      if (this.state.currentId === null && added.length > 0) this.makeCurrent(added[0]!.id, false);
      const parts = [playerText.added(added.length)];
      if (result.unsupported > 0) parts.push(playerText.ignored(result.unsupported));
      if (result.skipped > 0) parts.push(playerText.skipped(result.skipped));
      this.update({ message: parts.join(playerText.separator()) });
    } catch (error) {
      if (generation === this.generation) this.update({ message: failureText(error, playerText.importFailed()) });
    } finally {
      this.update({ importing: false });
    }
  }

  async remove(id: string): Promise<void> {
    const wasCurrent = id === this.state.currentId;
    // The playing track stops before it goes.
    if (wasCurrent) this.pause();
    try {
      await deleteTrack(id);
    } catch (error) {
      this.update({ message: failureText(error, playerText.removeFailed()) });
      return;
    }
    const index = this.state.playlist.findIndex((entry) => entry.id === id);
    if (index < 0) return;
    URL.revokeObjectURL(this.state.playlist[index]!.url);
    const playlist = this.state.playlist.filter((entry) => entry.id !== id);
    this.update({ playlist, message: playerText.removed() });
    if (wasCurrent) this.makeCurrent((playlist[index] ?? playlist.at(-1))?.id ?? null, false);
  }
}

function failureText(error: unknown, fallback: string): string {
  return actionFailureMessage(error, getInterfaceLanguage(), fallback);
}

function toEntry(record: MusicTrackRecord): PlaylistEntry {
  return { id: record.id, name: record.name, url: URL.createObjectURL(record.blob) };
}
