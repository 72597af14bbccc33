// The page's one library store. The composition root creates it with the build's services before the
// desk is drawn. A test of a view composes nothing: it gets a local page's store without features.
import { selectRepository } from '../storage/selectRepository';
import { createLibraryStore, type LibraryStoreInstance } from './createLibraryStore';
import type { PendingChapterDraftInput } from './services';

let page: LibraryStoreInstance | null = null;
let used = false;

function current(): LibraryStoreInstance {
  used = true;
  if (page) return page;
  // A build never gets here (the root opens the store first), so neither edition carries the fallback.
  if (import.meta.env.MODE !== 'test') throw new Error('The page store is read before the page opened it.');
  page = createLibraryStore({ services: { repository: selectRepository } });
  return page;
}

/** Makes `instance` the page's store; it must come before anything reads the store. */
export function openPageStore(instance: LibraryStoreInstance): void {
  if (used) throw new Error('The page store is opened before anything reads it.');
  page = instance;
}

type UseLibraryStore = LibraryStoreInstance['useLibraryStore'];

/** The store as a React hook with per-field selection: useLibraryStore((state) => state.chapters). */
export const useLibraryStore: UseLibraryStore = Object.assign(
  ((selector?: Parameters<UseLibraryStore>[0]) => current().useLibraryStore(selector as never)) as UseLibraryStore,
  {
    getState: () => current().useLibraryStore.getState(),
    getInitialState: () => current().useLibraryStore.getInitialState(),
    setState: ((...args: Parameters<UseLibraryStore['setState']>) => current().useLibraryStore.setState(...args)) as UseLibraryStore['setState'],
    subscribe: (listener: Parameters<UseLibraryStore['subscribe']>[0]) => current().useLibraryStore.subscribe(listener),
  },
);

/** Hands the editor's unsaved text to the store and waits until it, and every chapter write before it, is saved. */
export const flushEditorSave = (): Promise<void> => current().flushEditorSave();

/** Begins the library's load ahead of the desk's start (local mode: the library needs no signed-in user). */
export const startLibraryLoad = (): void => current().startLoading();

/** Keeps a chapter's unsynchronised text on the device, where the build keeps any (the cloud edition). */
export const stagePendingDraft = (draft: PendingChapterDraftInput): boolean => current().stagePendingDraft(draft);

/** The chapter texts not in the library yet, and whether the device holds them (asked before the window closes). */
export const unsavedText = (): ReturnType<LibraryStoreInstance['unsavedText']> => current().unsavedText();

/** Settles once every chapter text is written (a close that keeps waiting). */
export const whenAllWritten = (): Promise<void> => current().whenAllWritten();

/** The repository the page's store reads and writes. */
export const pageRepository = (): ReturnType<LibraryStoreInstance['repository']> => current().repository();
