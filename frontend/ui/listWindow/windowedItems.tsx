import type { ReactNode } from 'react';
import type { Segment } from './listWindow';

/** The built items of a section's segments, with an empty list item standing in for each gap. */
export function windowedItems(segments: readonly Segment[], renderItem: (index: number) => ReactNode): ReactNode[] {
  const built: ReactNode[] = [];
  for (const segment of segments) {
    if (segment.kind === 'gap') {
      built.push(<li key={`gap-${segment.from}`} aria-hidden="true" data-directory-gap="" style={{ height: segment.height }} />);
      continue;
    }
    for (let index = segment.from; index < segment.to; index += 1) built.push(renderItem(index));
  }
  return built;
}
