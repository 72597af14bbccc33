// The writing calendar: a week or a month of daily words and writing time, from the writing records.
import { ChevronLeft, ChevronRight } from 'lucide-react';
import { useMemo, useState, type ReactNode } from 'react';
import { useI18n } from '../i18n/LanguageProvider';
import { pickText } from '../i18n/language';
import { formatCount } from '../i18n/numbers';
import { useLibraryStore, writingDay } from '../store';
import { DialogHeader } from '../ui/DialogHeader';
import { ModalPanel } from '../ui/ModalPanel';
import {
  barHeightPercent,
  buildCalendarPeriod,
  formatDuration,
  noonOfKey,
  periodLabel,
  shiftAnchor,
  weekdayNames,
  type CalendarCell,
  type CalendarView,
} from './calendar';

export interface WritingCalendarProps {
  open: boolean;
  onClose: () => void;
}

const TITLE_ID = 'writing-calendar-title';

export function WritingCalendar({ open, onClose }: WritingCalendarProps) {
  if (!open) return null;
  return <CalendarDialog onClose={onClose} />;
}

// Mounted afresh at every opening: the week view, anchored on today.
function CalendarDialog({ onClose }: { onClose: () => void }) {
  const { language, locale } = useI18n();
  const records = useLibraryStore((state) => state.writingRecords);
  const [todayKey] = useState(() => writingDay());
  const [view, setView] = useState<CalendarView>('week');
  const [anchor, setAnchor] = useState(() => noonOfKey(todayKey));
  const period = useMemo(() => buildCalendarPeriod(view, anchor, records), [view, anchor, records]);
  const number = (value: number) => formatCount(value, locale);

  const cards = [
    { label: pickText('总码字', 'Total words', language), value: number(period.totals.words) },
    { label: pickText('总时长', 'Writing time', language), value: formatDuration(period.totals.minutes, language, locale) },
    { label: pickText('码字天数', 'Active days', language), value: number(period.totals.activeDays) + pickText(' 天', ' days', language) },
    { label: pickText('日均码字', 'Average / active day', language), value: number(period.totals.averageWords) },
  ];

  return (
    <ModalPanel labelledBy={TITLE_ID} onClose={onClose} className="max-h-[92vh] max-w-[920px]">
      <div className="flex min-h-0 flex-1 flex-col" data-calendar-view={view}>
        <DialogHeader
          className="border-b border-stone-100 px-6 pt-5 pb-4"
          title={pickText('码字日历', 'Writing calendar', language)}
          titleId={TITLE_ID}
          subtitle={pickText('自动汇总每天的码字数与专注时长', 'Words and focused writing time, recorded automatically', language)}
          close={{ label: pickText('关闭日历', 'Close calendar', language), onClose }}
        />

        <div className="min-h-0 flex-1 overflow-y-auto px-6 py-5">
          <div className="flex flex-wrap items-center gap-3">
            <div className="flex rounded-xl border border-stone-200 bg-stone-50 p-0.5" role="group">
              {(['week', 'month'] as const).map((option) => (
                <button
                  key={option}
                  type="button"
                  aria-pressed={view === option}
                  className={`rounded-lg px-3 py-1 text-sm ${view === option ? 'bg-white font-medium text-ink shadow-sm' : 'text-stone-500 hover:text-ink'}`}
                  onClick={() => setView(option)}
                >
                  {option === 'week' ? pickText('周历', 'Week', language) : pickText('月历', 'Month', language)}
                </button>
              ))}
            </div>
            <div className="ml-auto flex items-center gap-1">
              <NavigationButton label={pickText('上一个周期', 'Previous period', language)} onClick={() => setAnchor(shiftAnchor(view, anchor, -1))}>
                <ChevronLeft aria-hidden="true" className="h-4 w-4" />
              </NavigationButton>
              <button
                type="button"
                className="rounded-xl px-3 py-1 text-sm font-medium hover:bg-saffel-50"
                title={pickText('回到今天', 'Back to today', language)}
                data-period-label=""
                onClick={() => setAnchor(noonOfKey(todayKey))}
              >
                {periodLabel(view, anchor, period.cells, locale)}
                <span className="ml-2 text-xs font-normal text-stone-500">{pickText('回到今天', 'Back to today', language)}</span>
              </button>
              <NavigationButton label={pickText('下一个周期', 'Next period', language)} onClick={() => setAnchor(shiftAnchor(view, anchor, 1))}>
                <ChevronRight aria-hidden="true" className="h-4 w-4" />
              </NavigationButton>
            </div>
          </div>

          <div className="mt-4 grid grid-cols-2 gap-3 sm:grid-cols-4">
            {cards.map((card) => (
              <div key={card.label} className="rounded-2xl border border-stone-100 bg-saffel-50/60 px-4 py-3">
                <div className="text-xs text-stone-500">{card.label}</div>
                <div className="mt-1 text-xl font-semibold text-ink">{card.value}</div>
              </div>
            ))}
          </div>

          {view === 'month' && (
            <div className="mt-3 grid grid-cols-7 gap-2 text-center text-xs text-stone-500" aria-hidden="true">
              {weekdayNames(locale).map((name) => (
                <span key={name}>{name}</span>
              ))}
            </div>
          )}
          {/* Six weeks of month cells and the footnote fit the dialog of a 1200 × 800 window unscrolled. */}
          <div className={`grid grid-cols-7 ${view === 'month' ? 'mt-2 gap-1.5' : 'mt-5 gap-2'}`}>
            {period.cells.map((cell) => (
              <DayCell
                key={cell.key}
                cell={cell}
                tall={view === 'week'}
                dimmed={view === 'month' && !cell.inMonth}
                today={cell.key === todayKey}
                scale={period.scale}
              />
            ))}
          </div>

          <p className="mt-3 text-xs text-stone-500" data-calendar-footnote="">
            {pickText('统计沿用现有自动保存字数与自动专注计时的记录口径。', 'Totals follow the existing autosave word-count and automatic focus-timer records.', language)}
          </p>
        </div>
      </div>
    </ModalPanel>
  );
}

interface DayCellProps {
  cell: CalendarCell;
  tall: boolean;
  dimmed: boolean;
  today: boolean;
  scale: number;
}

function DayCell({ cell, tall, dimmed, today, scale }: DayCellProps) {
  const { language, locale } = useI18n();
  const words = formatCount(cell.words, locale);
  const duration = formatDuration(cell.minutes, language, locale);
  const bar = barHeightPercent(cell.words, scale);
  const tooltip = `${cell.key} · ${words}${pickText('字', ' words', language)} · ${duration}`;
  return (
    <div
      className={`relative flex flex-col overflow-hidden rounded-2xl border px-2 ${tall ? 'h-40 py-1.5' : 'h-16 py-1'} ${
        today ? 'border-saffel-400 ring-2 ring-saffel-200' : 'border-stone-100'
      } ${dimmed ? 'opacity-40' : ''}`}
      title={tooltip}
      data-day={cell.key}
      data-today={today || undefined}
    >
      {bar !== null && (
        <span aria-hidden="true" className="absolute inset-x-0 bottom-0 rounded-b-2xl bg-saffel-200/70" style={{ height: `${bar}%` }} />
      )}
      <span className="relative text-xs font-medium text-stone-600">
        {tall ? cell.date.toLocaleDateString(locale, { weekday: 'short', day: 'numeric' }) : cell.date.getDate()}
      </span>
      <span className={`relative mt-auto text-sm font-semibold ${cell.words > 0 ? 'text-ink' : 'text-stone-300'}`}>
        {words}
        <span className="ml-0.5 text-[10px] font-normal text-stone-500">{pickText('字', 'w', language)}</span>
      </span>
      {cell.minutes > 0 && <span className="relative text-[10px] text-stone-500">{duration}</span>}
    </div>
  );
}

function NavigationButton({ label, onClick, children }: { label: string; onClick: () => void; children: ReactNode }) {
  return (
    <button
      type="button"
      className="inline-flex h-8 w-8 items-center justify-center rounded-xl text-stone-500 hover:bg-stone-100 hover:text-ink"
      aria-label={label}
      title={label}
      onClick={onClick}
    >
      {children}
    </button>
  );
}
