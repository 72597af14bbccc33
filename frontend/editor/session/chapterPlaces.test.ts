import type { Editor } from '@tiptap/core';
import { TextSelection } from '@tiptap/pm/state';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createTestEditor, FakeLibrary, typeAtEnd } from '../../testing/fakeEditorLibrary';
import type { KeyValueStorage } from '../../storage/deviceStorage';
import { ChapterEditorSession } from '../chapterEditorSession';
import { CHAPTER_PLACES_KEY, ChapterPlaces, KEPT_PLACES, type ChapterPlace } from './chapterPlaces';
import { PLACE_PAUSE_MS } from './placeKeeping';

/** The device's local storage, counting its writes. */
class MemoryStorage implements KeyValueStorage {
  values = new Map<string, string>();
  writes = 0;
  refuse = false;
  getItem(key: string) {
    return this.values.get(key) ?? null;
  }
  setItem(key: string, value: string) {
    if (this.refuse) throw new DOMException('full', 'QuotaExceededError');
    this.writes += 1;
    this.values.set(key, value);
  }
  removeItem(key: string) {
    this.values.delete(key);
  }
}

const place = (anchor: number, head = anchor): ChapterPlace => ({ anchor, head, topBlock: 0, topOffset: 0 });

describe('the places kept on the device', () => {
  it('keeps only the most recently left chapters', () => {
    const storage = new MemoryStorage();
    const places = new ChapterPlaces(() => storage);
    for (let n = 0; n <= KEPT_PLACES; n += 1) places.remember(`chapter-${n}`, place(n));
    places.remember('chapter-1', place(7));
    places.store();
    const again = new ChapterPlaces(() => storage);
    expect(again.get('chapter-0')).toBeUndefined();
    expect(again.get('chapter-2')).toEqual(place(2));
    expect(again.get('chapter-1')).toEqual(place(7));
    places.remember('chapter-last', place(1));
    places.store();
    // chapter-1 was left again, so chapter-2 is now the oldest and goes first.
    expect(new ChapterPlaces(() => storage).get('chapter-2')).toBeUndefined();
    expect(new ChapterPlaces(() => storage).get('chapter-1')).toEqual(place(7));
  });

  it.each<[string, string, Record<string, ChapterPlace | undefined>]>([
    ['not JSON', '{', { a: undefined }],
    ['not a list', '{"a":1}', { a: undefined }],
    [
      'an entry with a negative, fractional or missing position is left out, the rest read',
      JSON.stringify([
        { chapterId: 'a', anchor: -1, head: 0, topBlock: 0, topOffset: 0 },
        { chapterId: 'b', anchor: 1.5, head: 0, topBlock: 0, topOffset: 0 },
        { chapterId: 'c', anchor: 1, topBlock: 0, topOffset: 0 },
        { chapterId: 'd', anchor: 3, head: 5, topBlock: 2, topOffset: -28.4 },
      ]),
      { a: undefined, b: undefined, c: undefined, d: { anchor: 3, head: 5, topBlock: 2, topOffset: -28.4 } },
    ],
  ])('an unreadable record: %s', (_, stored, expected) => {
    const storage = new MemoryStorage();
    storage.values.set(CHAPTER_PLACES_KEY, stored);
    const places = new ChapterPlaces(() => storage);
    for (const [chapterId, known] of Object.entries(expected)) expect(places.get(chapterId)).toEqual(known);
  });

  it('a refused write keeps the places for this run', () => {
    const storage = new MemoryStorage();
    storage.refuse = true;
    const places = new ChapterPlaces(() => storage);
    places.remember('a', place(2));
    expect(() => places.store()).not.toThrow();
    expect(places.get('a')).toEqual(place(2));
  });
});

describe('the writer comes back to where they were', () => {
  let storage: MemoryStorage;
  let library: FakeLibrary;
  let editor: Editor;
  let session: ChapterEditorSession;

  function start() {
    editor = createTestEditor();
    session = new ChapterEditorSession({ editor, library, places: new ChapterPlaces(() => storage) });
    session.attach();
  }

  function select(anchor: number, head = anchor) {
    editor.view.dispatch(editor.state.tr.setSelection(TextSelection.create(editor.state.doc, anchor, head)));
  }

  const selection = () => [editor.state.selection.anchor, editor.state.selection.head];

  beforeEach(() => {
    vi.useFakeTimers();
    storage = new MemoryStorage();
    library = new FakeLibrary();
    library.addChapter('a', '<p>灯下的人把信又读了一遍。</p><p>第二段</p>');
    library.addChapter('b', '<p>第二章</p>');
    library.open('a');
    start();
  });

  afterEach(() => {
    session.detach();
    editor.destroy();
    vi.useRealTimers();
  });

  it('returning to a chapter brings back its selection; a chapter not seen before opens at its start', () => {
    select(3, 6);
    library.open('b');
    expect(selection()).toEqual([1, 1]);
    library.open('a');
    expect(selection()).toEqual([3, 6]);
  });

  it('after a restart, the caret is where it was when the page saved', () => {
    select(15);
    session.flushPendingEdits();
    session.detach();
    editor.destroy();
    start();
    expect(selection()).toEqual([15, 15]);
  });

  it('a place beyond the chapter as it now stands is held at its end', () => {
    select(17);
    library.open('b');
    library.replaceContent('a', '<p>短了</p>');
    library.open('a');
    expect(selection()).toEqual([3, 3]);
  });

  it('typing writes no place; one is written once the caret has rested', () => {
    select(editor.state.doc.content.size - 1);
    const before = storage.writes;
    for (const character of '夜色沉沉，城门外的驿道上只剩一盏孤灯。') {
      typeAtEnd(editor, character);
      vi.advanceTimersByTime(200);
    }
    expect(storage.writes).toBe(before);
    vi.advanceTimersByTime(PLACE_PAUSE_MS);
    expect(storage.writes).toBe(before + 1);
    const stored = JSON.parse(storage.getItem(CHAPTER_PLACES_KEY) ?? '[]') as Array<{ chapterId: string; head: number }>;
    expect(stored.at(-1)).toMatchObject({ chapterId: 'a', head: editor.state.selection.head });
  });
});
