// The once-per-session mark of the bookshelf that opens on entry, kept per signed-in user.

const BOOKSHELF_ENTRY_PREFIX = 'tamsel-bookshelf-entry:';

function sessionStore(): Storage | null {
  try {
    return typeof window === 'undefined' ? null : window.sessionStorage;
  } catch {
    return null;
  }
}

/** True when the bookshelf should open now; marks it as shown. Storage errors skip the mark but still open it. */
export function openBookshelfOnEntry(userId: string): boolean {
  const key = BOOKSHELF_ENTRY_PREFIX + userId;
  try {
    const storage = sessionStore();
    if (storage?.getItem(key) === 'shown') return false;
    storage?.setItem(key, 'shown');
  } catch {
    // opened without the mark
  }
  return true;
}

/** Before signing out, so the next sign-in shows the bookshelf again. */
export function forgetBookshelfEntry(userId: string): void {
  try {
    sessionStore()?.removeItem(BOOKSHELF_ENTRY_PREFIX + userId);
  } catch {
    // nothing kept, nothing to forget
  }
}
