// A toolbar that keeps to one row: what does not fit is hidden, the controls the writer needs least
// first, and offered in the row's "more" menu instead. The row's items are the elements marked
// `data-toolbar-item`, each with its `data-keep` rank (higher stays longer; an item without one
// always stays); the more button (`data-toolbar-more`) is shown only while something is hidden.

export const ITEM_ATTRIBUTE = 'data-toolbar-item';
export const MORE_ATTRIBUTE = 'data-toolbar-more';
const KEEP_ATTRIBUTE = 'data-keep';

/** The order in which items are hidden: lowest rank first, and of equal ranks the later one first. */
export function hidingOrder(ranks: readonly number[]): number[] {
  return ranks
    .map((rank, index) => ({ rank, index }))
    .filter(({ rank }) => Number.isFinite(rank))
    .sort((one, other) => one.rank - other.rank || other.index - one.index)
    .map(({ index }) => index);
}

export function rowItems(row: ParentNode): HTMLElement[] {
  return [...row.querySelectorAll<HTMLElement>(`[${ITEM_ATTRIBUTE}]`)];
}

function rankOf(item: HTMLElement): number {
  const rank = item.getAttribute(KEEP_ATTRIBUTE);
  return rank === null ? Number.POSITIVE_INFINITY : Number(rank);
}

/** More than half a pixel of content beyond the row's box. */
function overflows(row: HTMLElement): boolean {
  return row.scrollWidth > row.clientWidth + 0.5;
}

/**
 * Shows every item, then hides items in `hidingOrder` until the row's content fits its width
 * (reading the layout after each one); the more button shows while any item is hidden. Room a
 * wide item left behind is then given back to the hidden ones in rank order, as far as they fit:
 * never a lower-ranked tool in the row while one the writer needs more sits in the menu (a tool
 * whose label grew, 错别字 with its count, would otherwise swap the preview for redo).
 */
export function fitRow(row: HTMLElement): void {
  const items = rowItems(row);
  const more = row.querySelector<HTMLElement>(`[${MORE_ATTRIBUTE}]`);
  for (const item of items) item.hidden = false;
  if (more) more.hidden = true;
  if (!overflows(row)) return;
  if (more) more.hidden = false;
  const hidden: HTMLElement[] = [];
  for (const index of hidingOrder(items.map(rankOf))) {
    if (!overflows(row)) break;
    items[index]!.hidden = true;
    hidden.push(items[index]!);
  }
  for (const item of hidden.reverse()) {
    item.hidden = false;
    if (overflows(row)) {
      item.hidden = true;
      break;
    }
  }
}
