import { BookOpen } from 'lucide-react';
import type { Novel } from '../model/records';
import { isCoverDataUrl } from '../works';
import { coverGradientIndex, coverGradients, coverGradientStyle, coverInitials } from './coverPlaceholder';

interface BookCoverProps {
  novel: Pick<Novel, 'id' | 'name' | 'coverImage'>;
  compact?: boolean;
}

/** A work's cover: its stored image, or a placeholder gradient picked by its id. */
export function BookCover({ novel, compact = false }: BookCoverProps) {
  const frame = compact
    ? 'relative h-12 w-10 shrink-0 overflow-hidden rounded-lg'
    : 'relative aspect-[4/5] w-full overflow-hidden rounded-2xl';
  // Only image data URLs are drawn: a cover never makes the page fetch anything.
  if (isCoverDataUrl(novel.coverImage)) {
    return (
      <div className={`${frame} bg-stone-100`} data-book-cover="image">
        <img src={novel.coverImage} alt="" draggable={false} decoding="async" className="h-full w-full object-cover" />
      </div>
    );
  }
  const gradient = coverGradients[coverGradientIndex(novel.id)] ?? coverGradients[0]!;
  // The circles are pure white, not the theme's surface (dark in the night theme).
  return (
    <div className={frame} style={coverGradientStyle(gradient)} data-book-cover="placeholder" aria-hidden="true">
      <span className="absolute -right-1/4 -top-1/5 aspect-square w-3/4 rounded-full bg-[#ffffff]/35" />
      <span className="absolute -bottom-1/6 -left-1/4 aspect-square w-2/3 rounded-full bg-[#ffffff]/25" />
      {compact ? (
        <span className="absolute inset-0 flex items-center justify-center text-base font-semibold">
          {coverInitials(novel.name, true)}
        </span>
      ) : (
        <>
          <span className="absolute inset-x-4 top-1/4 break-all text-center font-serif text-2xl leading-snug font-semibold tracking-wide">
            {coverInitials(novel.name, false)}
          </span>
          <span className="absolute inset-x-6 bottom-10 h-px bg-current opacity-30" />
          <BookOpen className="absolute bottom-3 left-1/2 h-4 w-4 -translate-x-1/2 opacity-60" strokeWidth={1.75} />
        </>
      )}
    </div>
  );
}
