// Ids of workspace items: prefix, time in milliseconds and a random base-36 tail, joined by hyphens.

export function randomTail(digits: number): string {
  return Math.random().toString(36).slice(2, 2 + digits);
}

export function makeItemId(prefix: string, tailDigits: number): string {
  return `${prefix}-${Date.now()}-${randomTail(tailDigits)}`;
}

/** An id not yet in `taken` (which it joins): many ids are made within one millisecond. */
export function makeUniqueItemId(prefix: string, tailDigits: number, taken: Set<string>): string {
  let id = makeItemId(prefix, tailDigits);
  while (taken.has(id)) id = makeItemId(prefix, tailDigits);
  taken.add(id);
  return id;
}
