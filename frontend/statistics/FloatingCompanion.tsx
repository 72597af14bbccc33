// The floating companion: today's minutes and words, the timer's state, a little encouragement, and
// (expanded) the goals, the focus timer and a shortcut to the assistant.
import { ChevronDown, ChevronUp, Pin, PinOff, X } from 'lucide-react';
import { useEffect, useRef, useState, type CSSProperties, type PointerEvent as ReactPointerEvent, type ReactNode } from 'react';
import { requestAiAction, rescueRequest } from '../ai';
import { isMobilePlatform } from '../config/build';
import { isDesktopHost } from '../host/invoke';
import { setAlwaysOnTop } from '../host/window';
import { useI18n } from '../i18n/LanguageProvider';
import { formatCount } from '../i18n/numbers';
import { getMonthWords, getTodayRecord, useLibraryStore } from '../store';
import { BrandMark } from '../ui/BrandMark';
import { usePulse } from '../ui/steppedPulse';
import { sideOfPlace, type CompanionDock, type CompanionSide } from './companionDock';
import { clampPosition, COLLAPSED_SIZE, EXPANDED_SIZE, viewportSize, type PanelPosition } from './companionPosition';
import { encouragementFor, goalPercent, randomFeedback, type FeedbackKey } from './progress';
import { isCountingStatus, timerStatusTextKey, type TimerStatus } from './timerStatus';

export interface FloatingCompanionProps {
  timerStatus: TimerStatus;
  onToggleFocusTimer: () => void;
  onClose: () => void;
  /** Where the desk made room for the panel (useCompanionDock). */
  dock: CompanionDock;
  expanded: boolean;
  onToggleExpanded: () => void;
  /** Dropped after a drag: the side it was left on. */
  onMove: (side: CompanionSide) => void;
}

export function FloatingCompanion({ timerStatus, onToggleFocusTimer, onClose, dock, expanded, onToggleExpanded, onMove }: FloatingCompanionProps) {
  const { t, language, locale } = useI18n();
  const records = useLibraryStore((state) => state.writingRecords);
  const dailyGoal = useLibraryStore((state) => state.dailyWordGoal);
  const monthlyGoal = useLibraryStore((state) => state.monthlyWordGoal);
  const [pinned, setPinned] = useState(false);
  // Whether the host keeps the window on top for this panel, for when the panel goes.
  const hostPinned = useRef(false);
  const [feedback, setFeedback] = useState<FeedbackKey>('floating.feedback2');
  // Where the panel follows the pointer during a drag; it docks again when dropped.
  const [dragPlace, setDragPlace] = useState<PanelPosition | null>(null);
  const size = expanded ? EXPANDED_SIZE : COLLAPSED_SIZE;

  useEffect(() => setFeedback('floating.feedback2'), [language]);

  // The pin starts off each time the panel is shown, so closing the panel lets the window go too.
  useEffect(
    () => () => {
      if (hostPinned.current) setAlwaysOnTop(false).catch((error: unknown) => console.warn('Releasing the window from the top failed', error));
    },
    [],
  );

  const today = getTodayRecord(records);
  const monthWords = getMonthWords(records);
  const encouragement = encouragementFor(today.words, dailyGoal);
  const counting = isCountingStatus(timerStatus);
  const pulse = usePulse(counting);
  const number = (value: number) => formatCount(value, locale);

  const togglePin = async () => {
    const next = !pinned;
    if (!isDesktopHost()) {
      setPinned(next);
      return;
    }
    try {
      await setAlwaysOnTop(next);
      hostPinned.current = next;
      setPinned(next);
    } catch (error) {
      console.warn('Keeping the window on top failed', error);
      setPinned(false);
    }
  };

  const askForRescue = () => {
    requestAiAction(rescueRequest(language));
    setFeedback('floating.feedback3');
  };

  const startDrag = (event: ReactPointerEvent<HTMLElement>) => {
    if (event.button !== 0 || (event.target as HTMLElement).closest('button')) return;
    const panel = event.currentTarget.parentElement!.getBoundingClientRect();
    const origin = { x: event.clientX - panel.left, y: event.clientY - panel.top };
    const handle = event.currentTarget;
    handle.setPointerCapture?.(event.pointerId);
    let place: PanelPosition = { x: panel.left, y: panel.top };
    const move = (moveEvent: PointerEvent) => {
      place = clampPosition({ x: moveEvent.clientX - origin.x, y: moveEvent.clientY - origin.y }, size, viewportSize());
      setDragPlace(place);
    };
    const end = () => {
      handle.removeEventListener('pointermove', move);
      handle.removeEventListener('pointerup', end);
      handle.removeEventListener('pointercancel', end);
      setDragPlace(null);
      onMove(sideOfPlace(place, viewportSize()));
    };
    handle.addEventListener('pointermove', move);
    handle.addEventListener('pointerup', end);
    handle.addEventListener('pointercancel', end);
  };

  const place: CSSProperties = dragPlace
    ? { left: dragPlace.x, top: dragPlace.y }
    : { [dock.side]: dock.inset, bottom: dock.inset };

  // Opaque, not see-through and blurred: a blurred backdrop is drawn again at every frame of the
  // typing underneath it.
  return (
    <section
      className="floating-companion fixed z-[45] flex flex-col overflow-hidden rounded-2xl border border-stone-200 bg-white text-ink shadow-float"
      style={{ ...place, width: dock.width, height: size.height }}
      aria-label={t('app.todayWriting')}
      data-floating-companion={expanded ? 'expanded' : 'collapsed'}
      data-companion-dock={`${dock.side}-${dock.inPane ? 'pane' : 'column'}`}
    >
      <header className="flex cursor-grab touch-none items-center gap-2 px-3 pt-2.5 pb-1.5 select-none" onPointerDown={startDrag}>
        <BrandMark className="h-7 w-7 shrink-0 rounded-lg" />
        <span className="min-w-0 flex-1 truncate text-sm font-semibold">{t('app.todayWriting')}</span>
        {!isMobilePlatform && (
          <CompanionButton label={pinned ? t('floating.pinOff') : t('floating.pinOn')} pressed={pinned} onClick={() => void togglePin()}>
            {pinned ? <PinOff /> : <Pin />}
          </CompanionButton>
        )}
        <CompanionButton label={expanded ? t('floating.collapse') : t('floating.expand')} onClick={onToggleExpanded}>
          {expanded ? <ChevronDown /> : <ChevronUp />}
        </CompanionButton>
        <CompanionButton label={t('floating.close')} hint={t('floating.closeHint')} onClick={onClose}>
          <X />
        </CompanionButton>
      </header>

      <div className="flex min-h-0 flex-1 flex-col gap-2 px-3.5 pb-3 text-sm">
        <div className="flex items-center gap-3 text-stone-700">
          <span>
            ⏱ {number(today.minutes)} {t('common.minutes')}
          </span>
          <span>
            ✍️ {number(today.words)} {t('common.words')}
          </span>
        </div>
        <span
          className={`inline-flex w-fit items-center gap-1.5 rounded-full px-2 py-0.5 text-xs ${
            counting ? 'bg-emerald-50 text-emerald-700' : 'bg-stone-100 text-stone-500'
          }`}
          data-timer-status={timerStatus}
        >
          <span ref={pulse} aria-hidden="true" className={`pulse-dot h-1.5 w-1.5 rounded-full ${counting ? 'text-emerald-500' : 'text-stone-500'}`} />
          {t(timerStatusTextKey(timerStatus))}
        </span>
        <p className="text-xs leading-relaxed text-stone-600" data-encouragement="">
          💬 {encouragement.key === 'floating.encouragement' ? t(encouragement.key, { count: number(encouragement.count) }) : t(encouragement.key)}
        </p>

        {expanded && (
          <>
            <GoalLine
              text={t('floating.daily', { current: number(today.words), goal: number(dailyGoal) })}
              percent={goalPercent(today.words, dailyGoal)}
            />
            <GoalLine
              text={t('floating.monthly', { current: number(monthWords), goal: number(monthlyGoal) })}
              percent={goalPercent(monthWords, monthlyGoal)}
            />
            <div className="grid grid-cols-3 gap-1.5 pt-1">
              <ActionButton onClick={onToggleFocusTimer}>
                {timerStatus === 'focus' ? t('floating.stopFocus') : t('floating.startFocus')}
              </ActionButton>
              <ActionButton onClick={askForRescue}>{t('floating.stuck')}</ActionButton>
              <ActionButton onClick={() => setFeedback(randomFeedback())}>{t('floating.praise')}</ActionButton>
            </div>
            <p className="text-center text-xs text-saffel-800" data-feedback="">
              {t(feedback)}
            </p>
          </>
        )}
      </div>
    </section>
  );
}

function GoalLine({ text, percent }: { text: string; percent: number }) {
  return (
    <div className="flex flex-col gap-1">
      <div className="flex items-baseline justify-between gap-2 text-xs text-stone-700">
        <span className="truncate">{text}</span>
        <span className="shrink-0 font-medium text-saffel-800">{percent}%</span>
      </div>
      <div className="h-1.5 overflow-hidden rounded-full bg-stone-100" aria-hidden="true">
        <div className="h-full rounded-full bg-saffel-400" style={{ width: `${percent}%` }} />
      </div>
    </div>
  );
}

function CompanionButton(props: { label: string; hint?: string; pressed?: boolean; onClick: () => void; children: ReactNode }) {
  return (
    <button
      type="button"
      className={`inline-flex h-7 w-7 shrink-0 items-center justify-center rounded-lg text-stone-500 hover:bg-saffel-50 hover:text-ink [&>svg]:h-4 [&>svg]:w-4 ${
        props.pressed ? 'bg-saffel-100 text-saffel-800' : ''
      }`}
      aria-label={props.label}
      title={props.hint ?? props.label}
      aria-pressed={props.pressed}
      onClick={props.onClick}
    >
      {props.children}
    </button>
  );
}

/** A label too long for its third of the card (English) takes a second line rather than being cut. */
function ActionButton({ onClick, children }: { onClick: () => void; children: ReactNode }) {
  return (
    <button
      type="button"
      className="break-words rounded-xl border border-stone-200 bg-white px-1.5 py-1.5 text-xs leading-tight text-stone-700 hover:border-saffel-300 hover:bg-saffel-50"
      onClick={onClick}
    >
      {children}
    </button>
  );
}
