// A list's items as its segments say: the built ones, and an empty list item for each gap.
import type { ReactNode } from 'react';
import type { Segment } from './listWindow';

/**
 * The built items of a section's segments, with an empty list item standing in for each gap;
 * `gapMark` names a data attribute the gaps carry, for lists whose gaps are looked for.
 */
export function windowedItems(segments: readonly Segment[], renderItem: (index: number) => ReactNode, gapMark?: `data-${string}`): ReactNode[] {
  const built: ReactNode[] = [];
  const marked = gapMark ? { [gapMark]: '' } : {};
  for (const segment of segments) {
    if (segment.kind === 'gap') {
      built.push(<li key={`gap-${segment.from}`} aria-hidden="true" {...marked} style={{ height: segment.height }} />);
      continue;
    }
    for (let index = segment.from; index < segment.to; index += 1) built.push(renderItem(index));
  }
  return built;
}
