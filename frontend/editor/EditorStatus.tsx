// The editor's meta row (counts and timer), save status and AI review button.
import { Clock, LoaderCircle, PanelTopOpen, Sparkles } from 'lucide-react';
import { useI18n } from '../i18n/LanguageProvider';
import { pickText, type InterfaceLanguage } from '../i18n/language';
import { isCountingStatus, timerStatusTextKey, type TimerStatus } from '../statistics';
import { usePulse } from '../ui/steppedPulse';
import { noUnsentChapters } from '../store';
import { saveStatusHint, saveStatusIsAlarm, saveStatusText, type SaveStatusFacts } from './saveStatusText';
import { useWordCount, type WordCountSource } from './wordCount';

export type { TimerStatus };

export const FORMAT_TOOLBAR_ID = 'writing-editor-format-toolbar';

interface MetaRowProps {
  words: WordCountSource;
  composing: boolean;
  todayWords: number;
  todayMinutes: number;
  timerStatus: TimerStatus;
  toolbarCollapsed: boolean;
  onExpandToolbar: () => void;
}

export function EditorMetaRow(props: MetaRowProps) {
  const { t, language, locale } = useI18n();
  const running = isCountingStatus(props.timerStatus);
  const number = (value: number) => value.toLocaleString(locale);
  const wordCount = useWordCount(props.words);
  const pulse = usePulse(running);
  return (
    // One line whatever it holds (the composing badge comes and goes), so the text below never moves.
    <div className="writing-editor-meta flex min-w-0 flex-nowrap items-center gap-x-2 gap-y-1 overflow-hidden whitespace-nowrap text-sm text-stone-500">
      <span>
        {t('editor.wordCount')}
        <strong className="font-semibold text-ink">{number(wordCount)}</strong>
      </span>
      {props.composing && (
        <span className="rounded-full bg-saffel-100 px-2 py-0.5 text-xs font-medium text-saffel-800">{t('editor.composing')}</span>
      )}
      <span aria-hidden="true">｜</span>
      <span>
        {t('editor.today')}
        {number(props.todayWords)}
      </span>
      <span aria-hidden="true">｜</span>
      <span className="inline-flex items-center gap-1">
        <Clock aria-hidden="true" className="h-3.5 w-3.5" />
        {number(props.todayMinutes)} {t('common.minutes')}
      </span>
      <span
        className={`inline-flex min-w-0 items-center gap-1.5 rounded-full px-2 py-0.5 text-xs ${
          running ? 'bg-emerald-50 text-emerald-700' : 'bg-stone-100 text-stone-500'
        }`}
      >
        <span ref={pulse} aria-hidden="true" className={`pulse-dot h-1.5 w-1.5 shrink-0 rounded-full ${running ? 'text-emerald-500' : 'text-stone-500'}`} />
        <span className="truncate">{t(timerStatusTextKey(props.timerStatus))}</span>
      </span>
      {props.toolbarCollapsed && (
        <button
          type="button"
          className="ml-auto inline-flex shrink-0 items-center gap-1 rounded-full border border-stone-200 px-2.5 py-0.5 text-xs text-stone-600 hover:bg-saffel-50"
          aria-label={pickText('展开格式工具栏', 'Expand formatting toolbar', language)}
          title={pickText('展开格式工具栏', 'Expand formatting toolbar', language)}
          aria-controls={FORMAT_TOOLBAR_ID}
          aria-expanded={false}
          onClick={props.onExpandToolbar}
        >
          <PanelTopOpen aria-hidden="true" className="h-3.5 w-3.5" />
          {pickText('格式', 'Format', language)}
        </button>
      )}
    </div>
  );
}

/**
 * The texts the status takes in turn as the writer types: its box is as wide as the widest of them,
 * so a composition's start or a save changes no width beside it (the toolbar keeps its tools).
 */
function everydayStatusTexts(language: InterfaceLanguage): string[] {
  const base = { composing: false, error: null, lastSavedAt: null, unsent: noUnsentChapters, cloud: false } as const;
  return [
    saveStatusText({ ...base, composing: true, status: 'idle' }, language),
    saveStatusText({ ...base, status: 'saving' }, language),
    saveStatusText({ ...base, status: 'saved', lastSavedAt: new Date(2000, 0, 1, 22, 58).toISOString() }, language),
    saveStatusText({ ...base, status: 'idle' }, language),
  ];
}

export function EditorSaveStatus(props: SaveStatusFacts) {
  const { language } = useI18n();
  const alarm = saveStatusIsAlarm(props);
  return (
    <span
      className={`inline-flex items-center gap-1.5 whitespace-nowrap text-xs ${alarm ? 'text-red-700' : 'text-stone-500'}`}
      title={saveStatusHint(props, language)}
    >
      <span aria-hidden="true" className="flex w-3.5 shrink-0 justify-center">
        {props.status === 'saving' ? (
          <LoaderCircle className="h-3.5 w-3.5 animate-spin" />
        ) : (
          <span className={`h-2 w-2 rounded-full ${alarm ? 'bg-red-500' : 'bg-emerald-500'}`} />
        )}
      </span>
      <span className="inline-grid">
        {everydayStatusTexts(language).map((text) => (
          <span key={text} aria-hidden="true" className="invisible col-start-1 row-start-1">
            {text}
          </span>
        ))}
        <span role="status" className="col-start-1 row-start-1">
          {saveStatusText(props, language)}
        </span>
      </span>
    </span>
  );
}

const REVIEW_MINIMUM_WORDS = 100;

interface ReviewButtonProps {
  words: WordCountSource;
  score: number | null;
  shortStoryMode: boolean;
  onReview: () => void;
}

export function ReviewButton({ words, score, shortStoryMode, onReview }: ReviewButtonProps) {
  const { t, language } = useI18n();
  const wordCount = useWordCount(words);
  const hasReview = score !== null;
  const tooShort = wordCount < REVIEW_MINIMUM_WORDS;
  const hint = tooShort ? t('editor.reviewMinimum') : hasReview ? t('editor.reviewUpdate') : t('editor.reviewAsk');
  const label = hasReview
    ? t('editor.viewScore', { score: String(score) })
    : shortStoryMode
      ? pickText('AI短篇点评', 'AI short-story review', language)
      : t('editor.aiReview');
  return (
    <button
      type="button"
      disabled={tooShort && !hasReview}
      title={hint}
      onClick={onReview}
      className="inline-flex h-8 items-center gap-1.5 whitespace-nowrap rounded-full bg-saffel-100 px-2.5 text-xs font-medium text-saffel-800 hover:bg-saffel-200 disabled:cursor-not-allowed disabled:opacity-50"
    >
      <Sparkles aria-hidden="true" className="h-3.5 w-3.5" />
      {label}
    </button>
  );
}
