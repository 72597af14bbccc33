// The chapter editor's view of a library store (the page's one store, or a test's).
// The whole save path: docs/save-path.md.
import { useLibraryStore, type LibraryStore } from '../store';
import type { EditorLibrary } from './chapterEditorSession';

interface StoreHandle {
  getState(): LibraryStore;
  subscribe(listener: () => void): () => void;
}

export function editorLibraryFor(store: StoreHandle): EditorLibrary {
  return {
    getCurrentChapterId: () => store.getState().currentChapterId,
    getChapter: (chapterId) => store.getState().chapters.find((chapter) => chapter.id === chapterId),
    saveChapterContent: (chapterId, html) => store.getState().saveChapterContent(chapterId, html),
    subscribe: (listener) => store.subscribe(() => listener()),
  };
}

export const storeEditorLibrary: EditorLibrary = editorLibraryFor(useLibraryStore);
