// The chapter review dialog: the open chapter's current review, earlier ones read-only, and a new
// review on request. A running review keeps the dialog open; it is stored for the chapter it began in.
import { LoaderCircle } from 'lucide-react';
import { useEffect, useMemo, useRef, useState } from 'react';
import { useI18n } from '../../i18n/LanguageProvider';
import { useLibraryStore } from '../../store';
import { computeContentSignature, countWords } from '../../model/text';
import { DialogHeader } from '../../ui/DialogHeader';
import { ModalDialog } from '../../ui/ModalDialog';
import { SelectBox } from '../../ui/SelectBox';
import { aiErrorText, type AiErrorText } from '../aiErrors';
import { isAiCancelled } from '../cancellation';
import { AiErrorBoundary } from '../ui/AiErrorBoundary';
import { AiErrorNote } from '../ui/AiErrorNote';
import { readReviewDirection, requestChapterReview, REVIEW_MINIMUM_WORDS, reviewText, storeReviewDirection, type ReviewDirection } from './chapterReview';
import { reviewDialogText as text } from './reviewTexts';
import { reviewTime, ReviewView } from './ReviewView';

export interface ChapterReviewDialogProps {
  open: boolean;
  onClose: () => void;
  shortStoryMode: boolean;
}

const TITLE_ID = 'chapter-review-title';

function Dialog({ open, onClose, shortStoryMode }: ChapterReviewDialogProps) {
  const { language } = useI18n();
  const chapter = useLibraryStore((state) => state.chapters.find((entry) => entry.id === state.currentChapterId) ?? null);
  const saveChapterReview = useLibraryStore((state) => state.saveChapterReview);
  const [direction, setDirection] = useState<ReviewDirection>(readReviewDirection);
  const [reviewing, setReviewing] = useState(false);
  const [error, setError] = useState<AiErrorText | null>(null);
  // The running review's way to be abandoned: the writer is never held by a provider that hangs.
  const running = useRef<AbortController | null>(null);
  const [shownEntryId, setShownEntryId] = useState<string | null>(null);

  // Opening, or another chapter while open: back to the current review, no error.
  const chapterId = chapter?.id ?? null;
  useEffect(() => {
    setError(null);
    setShownEntryId(null);
  }, [open, chapterId]);

  const earlier = useMemo(() => (Array.isArray(chapter?.aiHistory) ? chapter.aiHistory.filter((entry) => entry.review) : []), [chapter]);
  if (!open || !chapter) return null;

  const words = countWords(chapter.content, language);
  const tooShort = words < REVIEW_MINIMUM_WORDS;
  const shownEntry = shownEntryId ? earlier.find((entry) => entry.id === shownEntryId) : undefined;
  const shown = shownEntry?.review ?? chapter.review;
  const signature = computeContentSignature(chapter.content);

  async function runReview() {
    if (!chapter || reviewing) return;
    const reviewedId = chapter.id;
    const controller = new AbortController();
    running.current = controller;
    setShownEntryId(null);
    setReviewing(true);
    setError(null);
    try {
      const review = await requestChapterReview(useLibraryStore.getState().chapters, reviewedId, { shortStory: shortStoryMode, direction }, controller.signal);
      await saveChapterReview(reviewedId, review);
    } catch (failure) {
      if (!isAiCancelled(failure)) setError(aiErrorText(failure, reviewText.failed()));
    } finally {
      if (running.current === controller) {
        running.current = null;
        setReviewing(false);
      }
    }
  }

  function cancelReview() {
    running.current?.abort();
    running.current = null;
    setReviewing(false);
  }

  const chooseDirection = (next: ReviewDirection) => {
    setDirection(next);
    storeReviewDirection(next);
    setError(null);
  };

  let body;
  if (reviewing) {
    body = (
      <div className="flex flex-col items-center gap-2 py-12 text-center" data-reviewing="">
        <LoaderCircle aria-hidden="true" className="h-6 w-6 animate-spin text-saffel-600" />
        <p className="text-sm font-medium text-ink">{text.reviewing()}</p>
        <p className="text-xs text-stone-500">{text.reviewingDetail()}</p>
        <button type="button" className="mt-2 rounded-xl border border-stone-200 px-3 py-1.5 text-xs hover:bg-stone-50" data-cancel-review="" onClick={cancelReview}>
          {text.cancel()}
        </button>
      </div>
    );
  } else if (shown) {
    body = (
      <>
        {shownEntry && (
          <div className="flex items-center justify-between gap-2 rounded-xl bg-stone-100 p-2 text-xs text-stone-600" data-review-read-only="">
            <span>{text.readOnly()}</span>
            <button type="button" className="shrink-0 rounded-lg border border-stone-200 bg-white px-2 py-0.5 hover:bg-stone-50" onClick={() => setShownEntryId(null)}>
              {text.backToCurrent()}
            </button>
          </div>
        )}
        <ReviewView review={shown} stale={typeof shown.contentSignature === 'string' && shown.contentSignature !== signature} direction={direction} />
      </>
    );
  } else {
    body = (
      <div className="flex flex-col items-center gap-3 py-10 text-center" data-review-ready="">
        <span aria-hidden="true" className="text-3xl">📊</span>
        <p className="text-base font-semibold text-ink">{text.readyTitle(shortStoryMode)}</p>
        <p className="max-w-md text-sm text-stone-500">{text.readyDescription(shortStoryMode)}</p>
        <button
          type="button"
          disabled={tooShort}
          className="rounded-xl bg-saffel-500 px-4 py-2 text-sm font-medium text-white hover:bg-saffel-600 disabled:cursor-not-allowed disabled:opacity-50"
          onClick={() => void runReview()}
        >
          {text.start(shortStoryMode)}
        </button>
        {tooShort && <p className="text-xs text-stone-500">{text.tooShort()}</p>}
      </div>
    );
  }

  return (
    <ModalDialog
      labelledBy={TITLE_ID}
      onClose={reviewing ? undefined : onClose}
      backdropClassName="fixed inset-0 z-50 flex items-center justify-center bg-stone-950/40 p-4"
      panelElement="section"
      panelClassName="flex max-h-[90vh] w-full max-w-[720px] flex-col overflow-hidden rounded-3xl border border-stone-200 bg-white text-ink shadow-float"
    >
      <DialogHeader
        size="compact"
        className="border-b border-stone-100 px-6 pt-5 pb-4"
        title={text.title(shortStoryMode)}
        titleId={TITLE_ID}
        subtitle={<span className="block truncate">{text.subtitle(shortStoryMode, chapter.title, words)}</span>}
        close={{ label: text.close(), onClose, disabled: reviewing }}
        actions={
          chapter.review && (
            <>
              {earlier.length > 0 && (
                <SelectBox
                  aria-label={text.versions()}
                  value={shownEntryId ?? ''}
                  className="text-xs"
                  data-review-versions=""
                  onChange={(event) => {
                    setShownEntryId(event.target.value || null);
                    setError(null);
                  }}
                >
                  <option value="">{text.current()}</option>
                  {earlier.map((entry) => (
                    <option key={entry.id} value={entry.id}>
                      {`${text.history()} · ${reviewTime(entry.createdAt, language)} · ${typeof entry.review?.totalScore === 'number' ? entry.review.totalScore : 0}`}
                    </option>
                  ))}
                </SelectBox>
              )}
              <button
                type="button"
                disabled={reviewing || tooShort}
                className="rounded-xl border border-stone-200 px-3 py-1.5 text-xs hover:bg-stone-50 disabled:cursor-not-allowed disabled:opacity-50"
                onClick={() => void runReview()}
              >
                {text.again()}
              </button>
            </>
          )
        }
      />
      <div className="min-h-0 flex-1 overflow-y-auto px-6 py-4">
        <div className="mb-4 flex flex-col gap-2 rounded-2xl border border-stone-100 p-3">
          <div className="flex items-center justify-between gap-2">
            <span className="text-sm font-medium text-ink">{text.directionTitle()}</span>
            <div className="flex gap-1" data-review-direction="">
              {(['original', 'fanfic'] as const).map((choice) => (
                <button
                  key={choice}
                  type="button"
                  disabled={reviewing}
                  aria-pressed={direction === choice}
                  className={`rounded-lg px-2.5 py-1 text-xs ${direction === choice ? 'bg-saffel-500 text-white' : 'border border-stone-200 hover:bg-stone-50'} disabled:opacity-50`}
                  onClick={() => chooseDirection(choice)}
                >
                  {choice === 'original' ? text.original() : text.fanfic()}
                </button>
              ))}
            </div>
          </div>
          <p className="text-xs text-stone-500">{chapter.review ? text.directionHintShown() : text.directionHint()}</p>
        </div>
        {body}
        {error && (
          <div className="mt-4">
            <AiErrorNote error={error} />
          </div>
        )}
      </div>
    </ModalDialog>
  );
}

export function ChapterReviewDialog(props: ChapterReviewDialogProps) {
  return (
    <AiErrorBoundary>
      <Dialog {...props} />
    </AiErrorBoundary>
  );
}
