// The chapter editor's view of the page's library store.
import { useLibraryStore } from '../library/store';
import type { EditorLibrary } from './chapterEditorSession';

export const storeEditorLibrary: EditorLibrary = {
  getCurrentChapterId: () => useLibraryStore.getState().currentChapterId,
  getChapter: (chapterId) => useLibraryStore.getState().chapters.find((chapter) => chapter.id === chapterId),
  saveChapterContent: (chapterId, html) => useLibraryStore.getState().saveChapterContent(chapterId, html),
  subscribe: (listener) => useLibraryStore.subscribe(listener),
};
