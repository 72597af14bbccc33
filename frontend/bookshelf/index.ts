// The bookshelf: the dialog of every work, the inspiration cards on it, and a work's cover.
export { BookCover } from './BookCover';
export { BookshelfDialog } from './BookshelfDialog';
export { InspirationCardDialog } from './InspirationCardDialog';
export { isShortStory } from './shelfOrder';
