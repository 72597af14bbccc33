// One chapter review as the dialog shows it. Every field is read defensively: a stored review may be
// older, partial or written by another version.
import type { ChapterReview } from '../../model/aiRecords';
import { useI18n } from '../../i18n/LanguageProvider';
import { localeForLanguage } from '../../i18n/language';
import type { ReviewDirection } from './chapterReview';
import { reviewDialogText as text } from './reviewTexts';

const list = <T,>(value: unknown): T[] => (Array.isArray(value) ? (value as T[]) : []);
const str = (value: unknown) => (typeof value === 'string' ? value : '');
const num = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) ? value : 0);

function totalTone(score: number): string {
  if (score >= 85) return 'bg-emerald-50 text-emerald-800 ring-emerald-200';
  if (score >= 70) return 'bg-sky-50 text-sky-800 ring-sky-200';
  if (score >= 55) return 'bg-amber-50 text-amber-800 ring-amber-200';
  return 'bg-red-50 text-red-800 ring-red-200';
}

function barTone(score: number): string {
  if (score >= 80) return 'bg-emerald-500';
  if (score >= 65) return 'bg-sky-500';
  if (score >= 50) return 'bg-amber-500';
  return 'bg-red-500';
}

export function reviewTime(time: unknown, language: 'zh-CN' | 'en'): string {
  const date = typeof time === 'string' ? new Date(time) : null;
  return date && !Number.isNaN(date.getTime()) ? date.toLocaleString(localeForLanguage(language)) : '';
}

export function ReviewView({ review, stale, direction }: { review: ChapterReview; stale: boolean; direction: ReviewDirection }) {
  const { language } = useI18n();
  const total = num(review.totalScore);
  const heading = 'text-sm font-semibold text-ink';
  return (
    <div className="flex flex-col gap-4" data-review="">
      {stale && <p className="rounded-xl bg-amber-50 p-2 text-xs text-amber-800" data-review-stale="">{text.stale()}</p>}
      <div className="flex items-start gap-4">
        <div className={`flex h-20 w-24 shrink-0 flex-col items-center justify-center rounded-2xl ring-1 ${totalTone(total)}`}>
          <span className="text-3xl font-bold" data-review-total="">{total}</span>
          <span className="text-[11px]">{text.totalLabel()}</span>
        </div>
        <div className="flex min-w-0 flex-col gap-1">
          <h3 className={heading}>{text.summary()}</h3>
          <p className="text-sm text-stone-700">“{str(review.oneLine)}”</p>
          <p className="text-xs text-stone-500">
            {text.nextStep()}
            {str(review.nextStep)}
          </p>
        </div>
      </div>
      <section className="flex flex-col gap-2">
        <h3 className={heading}>{text.dimensions()}</h3>
        {list<Record<string, unknown>>(review.dimensions).map((dimension, index) => {
          const max = num(dimension?.maxScore) || 20;
          const score = num(dimension?.score);
          return (
            <div key={index} className="flex flex-col gap-1">
              <div className="flex justify-between text-xs">
                <span className="font-medium text-stone-700">{str(dimension?.name)}</span>
                <span className="text-stone-500">
                  {score} / {max}
                </span>
              </div>
              <div className="h-1.5 overflow-hidden rounded-full bg-stone-100">
                <div className="h-full rounded-full bg-saffel-500" style={{ width: `${Math.min(100, (score / max) * 100)}%` }} />
              </div>
              <p className="text-xs text-stone-500">{str(dimension?.comment)}</p>
            </div>
          );
        })}
      </section>
      <section className="flex flex-col gap-1">
        <h3 className={heading}>{text.strengths()}</h3>
        {list<unknown>(review.strengths).length === 0 ? (
          <p className="text-xs text-stone-500">{text.noStrengths()}</p>
        ) : (
          <ul className="list-disc pl-5 text-xs text-stone-700">
            {list<unknown>(review.strengths).map((strength, index) => (
              <li key={index}>{str(strength)}</li>
            ))}
          </ul>
        )}
      </section>
      <section className="flex flex-col gap-1">
        <h3 className={heading}>{text.improvements()}</h3>
        <ol className="flex flex-col gap-1 text-xs text-stone-700">
          {list<Record<string, unknown>>(review.improvements).map((item, index) => (
            <li key={index}>
              <span className="font-medium">
                {index + 1}. {str(item?.title)}
              </span>
              <span className="block text-stone-500">{str(item?.suggestion)}</span>
            </li>
          ))}
        </ol>
      </section>
      <section className="flex flex-col gap-2">
        <h3 className={heading}>{text.platforms()}</h3>
        <p className="text-xs text-stone-500">{direction === 'fanfic' ? text.fanficDisclaimer() : text.disclaimer()}</p>
        <div className="grid grid-cols-2 gap-2">
          {list<Record<string, unknown>>(review.platformFits).map((fit, index) => {
            const score = num(fit?.score);
            return (
              <div key={index} className="flex flex-col gap-1 rounded-xl border border-stone-100 p-2" data-platform-fit={str(fit?.platform)}>
                <div className="flex items-center justify-between text-xs">
                  <span className="font-medium text-ink">{str(fit?.platform)}</span>
                  <span className="text-stone-500">
                    {str(fit?.fit)} · {score}
                  </span>
                </div>
                <div className="h-1.5 overflow-hidden rounded-full bg-stone-100">
                  <div className={`h-full rounded-full ${barTone(score)}`} style={{ width: `${Math.min(100, score)}%` }} />
                </div>
                <p className="text-xs text-stone-600">{str(fit?.reason)}</p>
                <p className="text-xs text-stone-500">
                  {text.adaptation()}
                  {str(fit?.advice)}
                </p>
              </div>
            );
          })}
        </div>
      </section>
      <p className="text-[11px] text-stone-500">{text.generated(reviewTime(review.createdAt, language))}</p>
    </div>
  );
}
