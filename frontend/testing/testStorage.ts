import type { KeyValueStorage } from '../storage/deviceStorage';

/** A local storage stand-in with a byte quota, a write counter and switchable read failures. */
export class FakeStorage implements KeyValueStorage {
  readonly items = new Map<string, string>();
  writes = 0;
  failReads = false;

  constructor(public quota = Number.POSITIVE_INFINITY) {}

  private used(except?: string): number {
    let total = 0;
    for (const [key, value] of this.items) if (key !== except) total += key.length + value.length;
    return total;
  }

  getItem(key: string): string | null {
    if (this.failReads) throw new DOMException('denied', 'SecurityError');
    return this.items.get(key) ?? null;
  }

  setItem(key: string, value: string): void {
    if (this.used(key) + key.length + value.length > this.quota) {
      throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    }
    this.items.set(key, value);
    this.writes += 1;
  }

  removeItem(key: string): void {
    this.items.delete(key);
  }
}
