// The editor session over the real library store and the local-storage repository.
import type { Editor } from '@tiptap/core';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createLibraryStore } from '../store';
import { chapter, novel, seedLibrary } from '../testing/testStore';
import { createTestRepository } from '../testing/testRepository';
import { LIBRARY_STORAGE_KEY, readLibraryDocument } from '../storage/libraryDocument';
import { FakeStorage } from '../testing/testStorage';
import { AUTOSAVE_DELAY_MS, ChapterEditorSession } from './chapterEditorSession';
import { editorLibraryFor } from './libraryBinding';
import { createTestEditor, typeAtEnd } from '../testing/fakeEditorLibrary';

let storage: FakeStorage;
let editor: Editor;
let session: ChapterEditorSession;

async function openDesk() {
  storage = new FakeStorage();
  seedLibrary(storage, {
    novels: [novel('n1', '雨夜')],
    chapters: [chapter('a', 'n1', 0, null, '<p>甲</p>'), chapter('b', 'n1', 1, null, '<p>乙</p>')],
    currentNovelId: 'n1',
    currentChapterIds: { n1: 'a' },
  });
  const repository = createTestRepository({ storage });
  // The flush event goes to the window, where the editor listens.
  const instance = createLibraryStore({ services: { repository: async () => repository.repository }, flushTarget: window });
  await instance.useLibraryStore.getState().initialize();
  editor = createTestEditor();
  session = new ChapterEditorSession({ editor, library: editorLibraryFor(instance.useLibraryStore) });
  session.attach();
  return { store: instance.useLibraryStore, repository };
}

const storedContent = (id: string) =>
  readLibraryDocument(LIBRARY_STORAGE_KEY, storage).chapters.find((entry) => entry.id === id)?.content;

afterEach(() => {
  session.detach();
  editor.destroy();
  vi.useRealTimers();
});

describe('the editor over the library store', () => {
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
  });

  it('opens the current chapter and saves typing 2 s after the last change', async () => {
    const { store } = await openDesk();
    expect(editor.getHTML()).toBe('<p>甲</p>');
    typeAtEnd(editor, '新写的字');
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);
    await vi.waitFor(() => expect(store.getState().saveStatus).toBe('saved'));
    expect(storedContent('a')).toBe('<p>甲新写的字</p>');
    expect(store.getState().writingRecords.at(-1)?.words).toBe(4);
  });

  it('a chapter switch saves unsaved typing into the old chapter and loads the new one without a save', async () => {
    const { store, repository } = await openDesk();
    typeAtEnd(editor, '没存');
    await store.getState().selectChapter('b');
    expect(storedContent('a')).toBe('<p>甲没存</p>');
    expect(store.getState().currentChapterId).toBe('b');
    expect(editor.getHTML()).toBe('<p>乙</p>');
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS * 2);
    const savedIds = repository.calls.filter((call) => call.method === 'saveChapter').map((call) => (call.args[0] as { id: string }).id);
    expect(savedIds).toEqual(['a']);
  });
});
