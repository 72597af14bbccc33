// The music panel floating at the bottom of the writing desk. It is mounted for as long as the desk
// is shown, so the audio element (and the music) outlives the panel being closed; `open` only
// decides whether the panel is drawn.
import { ChevronDown, ChevronUp, FileAudio, Pause, Play, Repeat1, SkipBack, SkipForward, Trash2, Volume2, X } from 'lucide-react';
import { useEffect, useRef, useState, useSyncExternalStore, type ChangeEvent } from 'react';
import { useI18n } from '../i18n/LanguageProvider';
import { MUSIC_ACCEPT, MUSIC_LIMITS } from './musicLibrary';
import { formatPlaybackTime, MusicPlayer, trackTitle, type MusicPlayerState } from './musicPlayer';
import { MUSIC_VOLUME_STEP } from './musicSettings';
import { usePulse } from '../ui/steppedPulse';

export interface MusicPanelProps {
  open: boolean;
  onClose: () => void;
}

const SEEK_STEP = 0.1;
const TRACK_SYMBOL = '🎵';
const iconButton =
  'flex h-9 w-9 shrink-0 items-center justify-center rounded-xl text-stone-600 hover:bg-stone-100 disabled:cursor-not-allowed disabled:opacity-40';

export function MusicPanel({ open, onClose }: MusicPanelProps) {
  const { t, language } = useI18n();
  const [player] = useState(() => new MusicPlayer());
  const state = useSyncExternalStore(player.subscribe, player.getSnapshot);
  const audio = useRef<HTMLAudioElement>(null);
  const fileInput = useRef<HTMLInputElement>(null);

  useEffect(() => {
    if (!audio.current) return undefined;
    player.attach(audio.current);
    return () => player.detach();
  }, [player]);

  // A status message stays in the language it was written in; a new language clears it.
  const shownLanguage = useRef(language);
  useEffect(() => {
    if (shownLanguage.current === language) return;
    shownLanguage.current = language;
    player.clearMessage();
  }, [language, player]);

  const chooseFiles = () => fileInput.current?.click();
  const onFilesChosen = (event: ChangeEvent<HTMLInputElement>) => {
    const files = [...(event.target.files ?? [])];
    // The same files can be chosen again.
    event.target.value = '';
    if (files.length > 0) void player.importFiles(files);
  };
  const importDisabled = state.importing || state.playlist.length >= MUSIC_LIMITS.tracks;

  return (
    <>
      <audio ref={audio} preload="metadata" data-music-audio="" />
      <input
        ref={fileInput}
        type="file"
        multiple
        accept={MUSIC_ACCEPT}
        className="hidden"
        data-music-input=""
        onChange={onFilesChosen}
      />
      {open && (
        <section
          aria-label={t('music.title')}
          data-music-panel=""
          // Centred in the room the desk leaves it beside the floating companion (the shell's insets).
          className="fixed bottom-5 left-[var(--desk-music-left,20px)] right-[var(--desk-music-right,20px)] z-40 mx-auto max-w-[780px] overflow-hidden rounded-3xl border border-stone-200 bg-white text-ink shadow-float"
        >
          {state.expanded && (
            <Playlist
              state={state}
              importDisabled={importDisabled}
              onImport={chooseFiles}
              onChoose={(id) => player.choose(id)}
              onRemove={(id) => void player.remove(id)}
            />
          )}
          <PlayerBar
            state={state}
            player={player}
            importDisabled={importDisabled}
            onImport={chooseFiles}
            onClose={onClose}
          />
        </section>
      )}
    </>
  );
}

interface PlaylistProps {
  state: MusicPlayerState;
  importDisabled: boolean;
  onImport: () => void;
  onChoose: (id: string) => void;
  onRemove: (id: string) => void;
}

function Playlist({ state, importDisabled, onImport, onChoose, onRemove }: PlaylistProps) {
  const { t } = useI18n();
  return (
    <div className="max-h-72 overflow-y-auto border-b border-stone-200 bg-cream px-5 py-4">
      <div className="flex items-start justify-between gap-3">
        <div>
          <h2 className="text-sm font-semibold">{t('music.title')}</h2>
          <p className="mt-0.5 text-xs text-stone-500">
            {t('music.counts', { builtin: 0, local: state.playlist.length, limit: MUSIC_LIMITS.tracks })}
          </p>
        </div>
        <button
          type="button"
          className="inline-flex items-center gap-1.5 rounded-xl bg-saffel-500 px-3 py-1.5 text-xs font-medium text-white hover:bg-saffel-600 disabled:cursor-not-allowed disabled:opacity-50"
          disabled={importDisabled}
          onClick={onImport}
        >
          <FileAudio className="h-3.5 w-3.5" aria-hidden="true" />
          {state.importing ? t('music.importing') : t('music.importLocal')}
        </button>
      </div>
      <p className="mt-3 flex items-baseline justify-between text-xs">
        <span className="font-medium text-stone-700">{t('music.localLabel')}</span>
        <span className="text-stone-500">{t('music.formats')}</span>
      </p>
      {state.loading ? (
        <p className="mt-2 text-xs text-stone-500">{t('music.loading')}</p>
      ) : state.playlist.length === 0 ? (
        <button
          type="button"
          className="mt-2 w-full rounded-2xl border-2 border-dashed border-stone-300 px-4 py-5 text-sm text-stone-500 hover:border-saffel-300 hover:text-stone-700 disabled:opacity-50"
          disabled={importDisabled}
          onClick={onImport}
        >
          {t('music.empty')}
        </button>
      ) : (
        <ol className="mt-2 space-y-1">
          {state.playlist.map((entry, index) => {
            const current = entry.id === state.currentId;
            return (
              <li
                key={entry.id}
                data-music-track={entry.id}
                className={`group flex items-center gap-2 rounded-xl pr-1 ${current ? 'bg-saffel-50 text-saffel-800' : 'hover:bg-white'}`}
              >
                <button
                  type="button"
                  className="flex min-w-0 flex-1 items-center gap-3 px-3 py-2 text-left text-sm"
                  aria-current={current ? 'true' : undefined}
                  onClick={() => onChoose(entry.id)}
                >
                  <span className="w-5 shrink-0 text-right text-xs tabular-nums text-stone-500">
                    {current && state.playing ? '♪' : index + 1}
                  </span>
                  <span className="truncate">{trackTitle(entry.name)}</span>
                </button>
                <button
                  type="button"
                  className="flex h-8 w-8 shrink-0 items-center justify-center rounded-lg text-stone-500 opacity-0 hover:bg-stone-100 hover:text-red-600 focus:opacity-100 group-hover:opacity-100"
                  title={t('music.remove')}
                  aria-label={t('music.remove')}
                  onClick={() => onRemove(entry.id)}
                >
                  <Trash2 className="h-4 w-4" aria-hidden="true" />
                </button>
              </li>
            );
          })}
        </ol>
      )}
    </div>
  );
}

interface PlayerBarProps {
  state: MusicPlayerState;
  player: MusicPlayer;
  importDisabled: boolean;
  onImport: () => void;
  onClose: () => void;
}

function PlayerBar({ state, player, importDisabled, onImport, onClose }: PlayerBarProps) {
  const { t } = useI18n();
  const current = state.playlist.find((entry) => entry.id === state.currentId) ?? null;
  const noTrack = current === null;
  const durationKnown = state.duration > 0;
  const pulse = usePulse(state.playing);
  return (
    // The buttons, the name and the times with both sliders need more than the panel's 780 px, so
    // the position, progress and volume take a row of their own below the buttons. The buttons keep
    // to one row down to the editor column of a roomy desk (about 560 px), English labels included.
    <div className="px-4 py-3">
      <div className="flex flex-wrap items-center gap-x-2 gap-y-2">
        <span
          aria-hidden="true"
          ref={pulse}
          className="flex h-10 w-10 shrink-0 items-center justify-center rounded-2xl bg-saffel-50 text-xl"
        >
          {TRACK_SYMBOL}
        </span>
        <div className="min-w-[6rem] flex-1">
          <p className="truncate text-sm font-medium" data-music-current="">
            {current ? trackTitle(current.name) : t('music.writingMusic')}
          </p>
          <p className="truncate text-xs text-stone-500" role="status" data-music-message="">
            {state.message !== '' ? state.message : t('music.localLabel')}
          </p>
        </div>
        <button
          type="button"
          className="shrink-0 rounded-lg px-2 py-1 text-xs text-saffel-700 hover:bg-saffel-50 disabled:cursor-not-allowed disabled:opacity-50"
          disabled={importDisabled}
          onClick={onImport}
        >
          {state.importing ? t('music.importingShort') : t('music.importShort')}
        </button>
        <div className="flex shrink-0 items-center">
          <button type="button" className={iconButton} disabled={noTrack} title={t('music.previous')} aria-label={t('music.previous')} onClick={() => player.step(-1)}>
            <SkipBack className="h-4 w-4" aria-hidden="true" />
          </button>
          <button
            type="button"
            className="mx-1 flex h-10 w-10 shrink-0 items-center justify-center rounded-full bg-saffel-500 text-white hover:bg-saffel-600 disabled:cursor-not-allowed disabled:opacity-40"
            disabled={noTrack}
            title={state.playing ? t('music.pause') : t('music.play')}
            aria-label={state.playing ? t('music.pause') : t('music.play')}
            onClick={() => player.togglePlay()}
          >
            {state.playing ? <Pause className="h-4 w-4" aria-hidden="true" /> : <Play className="h-4 w-4" aria-hidden="true" />}
          </button>
          <button type="button" className={iconButton} disabled={noTrack} title={t('music.next')} aria-label={t('music.next')} onClick={() => player.step(1)}>
            <SkipForward className="h-4 w-4" aria-hidden="true" />
          </button>
        </div>
        <button
          type="button"
          className={`${iconButton} ${state.repeat ? 'bg-saffel-100 text-saffel-800' : ''}`}
          title={state.repeat ? t('music.repeatOn') : t('music.repeatEnable')}
          aria-label={state.repeat ? t('music.repeatOn') : t('music.repeatEnable')}
          aria-pressed={state.repeat}
          onClick={() => player.toggleRepeat()}
        >
          <Repeat1 className="h-4 w-4" aria-hidden="true" />
        </button>
        <button
          type="button"
          className={iconButton}
          title={state.expanded ? t('music.collapsePlaylist') : t('music.expandPlaylist')}
          aria-label={state.expanded ? t('music.collapsePlaylist') : t('music.expandPlaylist')}
          aria-expanded={state.expanded}
          onClick={() => player.toggleExpanded()}
        >
          {state.expanded ? <ChevronDown className="h-4 w-4" aria-hidden="true" /> : <ChevronUp className="h-4 w-4" aria-hidden="true" />}
        </button>
        <button type="button" className={iconButton} title={t('music.closePlayer')} aria-label={t('music.closePlayer')} onClick={onClose}>
          <X className="h-4 w-4" aria-hidden="true" />
        </button>
      </div>
      <div className="mt-2 flex items-center gap-2 text-xs tabular-nums text-stone-500">
        <span data-music-position="">{formatPlaybackTime(state.position)}</span>
        <input
          type="range"
          className="min-w-0 flex-1 accent-saffel-500"
          min={0}
          max={durationKnown ? state.duration : 0}
          step={SEEK_STEP}
          value={durationKnown ? Math.min(state.position, state.duration) : 0}
          disabled={!durationKnown}
          aria-label={t('music.progress')}
          onChange={(event) => player.seek(Number(event.target.value))}
        />
        <span data-music-duration="">{formatPlaybackTime(state.duration)}</span>
        <VolumeControl volume={state.volume} onVolume={(volume) => player.setVolume(volume)} />
      </div>
    </div>
  );
}

function VolumeControl({ volume, onVolume }: { volume: number; onVolume: (volume: number) => void }) {
  const { t } = useI18n();
  return (
    <label className="flex shrink-0 items-center gap-1 text-stone-500">
      <Volume2 className="h-4 w-4" aria-hidden="true" />
      <input
        type="range"
        className="w-20 accent-saffel-500"
        min={0}
        max={1}
        step={MUSIC_VOLUME_STEP}
        value={volume}
        aria-label={t('music.volume')}
        onChange={(event) => onVolume(Number(event.target.value))}
      />
    </label>
  );
}
