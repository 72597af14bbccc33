import { describe, expect, it } from 'vitest';
import type { Chapter } from '../model/records';
import { emptyCreativeData } from '../model/constructors';
import { importChapterDirectly } from './chapterImport';
import { boxAt, coveredArea } from '../ui/clearSpot';
import { clampDockPosition, dockClearOf, DOCK_POSITION_KEY, readDockPosition } from './dockPosition';
import { addCustomField, CUSTOM_FIELD_LIMIT, moveItem, removeItem } from './items';
import { savedFileMessageKey } from './savedFileNotice';

const column = { width: 800, height: 600 };
const dock = { width: 288, height: 200 };

describe('the reference dock', () => {
  it.each([
    ['no position yet: the bottom-right corner', null, { x: 504, y: 392 }],
    ['a position outside the column is pulled back 8 px inside', { x: 5000, y: -40 }, { x: 504, y: 8 }],
    ['a position inside stays', { x: 100, y: 120 }, { x: 100, y: 120 }],
  ])('%s', (_name, position, expected) => {
    expect(clampDockPosition(position, column, dock)).toEqual(expected);
  });

  it('keeps 8 px even in a column smaller than the dock', () => {
    expect(clampDockPosition({ x: 50, y: 50 }, { width: 200, height: 100 }, dock)).toEqual({ x: 8, y: 8 });
  });

  it.each([
    ['{"x":12,"y":30}', { x: 12, y: 30 }],
    ['{"x":"12","y":30}', null],
    ['{"x":1e999,"y":30}', null],
    ['not json', null],
    [null, null],
  ])('reads the stored %j as %j', (stored, expected) => {
    const storage = { getItem: (key: string) => (key === DOCK_POSITION_KEY ? stored : null) };
    expect(readDockPosition(storage)).toEqual(expected);
  });
});

describe('the reference dock beside the proofreading panel', () => {
  // The editor column at 1200 × 800 on a first start, in column coordinates: the proofreading
  // panel's box and controls (close, AI check, replace all, the book-terms field, add), and the
  // column's own controls above the text (the title's buttons, the toolbar's three rows and its
  // collapse button, the first-use guide's close button).
  const desk = { width: 580, height: 712 };
  const small = { width: 288, height: 111 };
  const panel = { left: 233, top: 323, right: 571, bottom: 703 };
  const panelControls = [
    { left: 535, top: 339, right: 563, bottom: 367 },
    { left: 249, top: 402, right: 394, bottom: 429 },
    { left: 402, top: 402, right: 499, bottom: 429 },
    { left: 249, top: 638, right: 521, bottom: 666 },
    { left: 529, top: 638, right: 557, bottom: 666 },
  ];
  const columnControls = [
    { left: 24, top: 21, right: 204, bottom: 57 },
    { left: 444, top: 21, right: 556, bottom: 57 },
    { left: 35, top: 104, right: 428, bottom: 136 },
    { left: 521, top: 102, right: 549, bottom: 130 },
    { left: 35, top: 142, right: 453, bottom: 174 },
    { left: 35, top: 180, right: 409, bottom: 212 },
    { left: 511, top: 242, right: 539, bottom: 270 },
  ];
  const controls = [...panelControls, ...columnControls];

  it('keeps its place when it is off the panel', () => {
    expect(dockClearOf({ x: 8, y: 400 }, desk, { width: 200, height: 111 }, [panel], controls)).toEqual({ x: 8, y: 400 });
  });

  it('moves from its corner to cover no control and the least of the panel: below the toolbar, over the panel\'s top edge', () => {
    const place = dockClearOf(clampDockPosition(null, desk, small), desk, small, [panel], controls);
    expect(place).toEqual({ x: 8, y: 212 + 8 });
    expect(coveredArea(boxAt(place, small), controls)).toBe(0);
    // 8 px of the panel's rounded top, left of its first button: 63 × 8.
    expect(coveredArea(boxAt(place, small), [panel])).toBe(504);
  });

  it('when no place is off the panel, covers the least of it and none of its controls', () => {
    // A dock as tall as half the column cannot leave the panel's side in any free band.
    const tall = { width: 288, height: 370 };
    const place = dockClearOf(clampDockPosition(null, desk, tall), desk, tall, [panel], panelControls);
    expect(place.x).toBe(8);
    expect(coveredArea(boxAt(place, tall), panelControls)).toBe(0);
  });

  it('stands wholly beside a panel in a column wide enough', () => {
    const wide = { width: 900, height: 712 };
    const rightPanel = { left: 553, top: 323, right: 891, bottom: 703 };
    const place = dockClearOf(clampDockPosition(null, wide, small), wide, small, [rightPanel], []);
    expect(place).toEqual({ x: 553 - 288, y: 593 });
  });
});

describe('lists of the workspace', () => {
  it('refuses the 21st custom field', () => {
    let fields = addCustomField([], 'zh-CN');
    while (fields.length < CUSTOM_FIELD_LIMIT) fields = addCustomField(fields, 'zh-CN');
    expect(fields.map((field) => field.position)).toEqual([...Array(20).keys()]);
    expect(fields[0]).toMatchObject({ label: '自定义栏目', value: '' });
    expect(addCustomField(fields, 'zh-CN')).toEqual(fields);
  });

  it('moves and deletes with positions renumbered from 0, and leaves the ends unchanged', () => {
    const items = ['a', 'b', 'c'].map((id, position) => ({ id, position }));
    expect(moveItem(items, 0, 1)).toEqual([{ id: 'b', position: 0 }, { id: 'a', position: 1 }, { id: 'c', position: 2 }]);
    expect(moveItem(items, 0, -1)).toEqual(items);
    expect(moveItem(items, 2, 1)).toEqual(items);
    expect(removeItem(items, 'a')).toEqual([{ id: 'b', position: 0 }, { id: 'c', position: 1 }]);
  });
});

describe('importing a chapter directly', () => {
  const chapter = {
    id: 'ch',
    title: '雨夜',
    outline: [{ title: '开端', detail: '' }],
    eventCards: [
      { character: ' 林晚 ', event: '回到车站', type: '重逢', impact: '' },
      { character: 'Zhou Chuan', event: 'e', type: 't', impact: 'i' },
    ],
  } as unknown as Chapter;

  it('appends beats with their blocks, and cards whose detail ends with a line break when there is no impact', () => {
    const data = { ...emptyCreativeData('n'), outlineText: '  ' };
    const outline = importChapterDirectly(data, chapter, 'outline', 'zh-CN');
    expect('data' in outline && [outline.data.outlineText, outline.data.outline[0]?.chapterId]).toEqual(['## 开端', 'ch']);
    const cards = importChapterDirectly(data, chapter, 'plotCards', 'zh-CN');
    expect('data' in cards && cards.data.plotCards.map((card) => [card.title, card.detail, card.completed])).toEqual([
      [' 林晚  · 重逢', '回到车站\n', true],
      ['Zhou Chuan · t', 'e\ni', true],
    ]);
  });

  it('skips a name an existing character bears after trimming, and imports one differing in case or inner spaces', () => {
    const existing = { ...emptyCreativeData('n'), characters: [{ name: '林晚 ' }, { name: 'zhou chuan' }] } as never;
    const result = importChapterDirectly(existing, chapter, 'characters', 'en');
    expect('data' in result && result.data.characters.slice(2).map((c) => [c.name, c.notes, c.position])).toEqual([
      ['Zhou Chuan', 'Imported from 雨夜', 2],
    ]);
  });

  it('shows the message of the tab when the memory has nothing for it', () => {
    const empty = { ...chapter, outline: [], eventCards: [] } as Chapter;
    expect(importChapterDirectly(emptyCreativeData('n'), empty, 'characters', 'en')).toEqual({
      message: 'There are no new characters to import. Add one manually or generate Story Memory first.',
    });
  });
});

describe('the line after a workspace file was written', () => {
  it.each([
    [{ status: 'saved', method: 'native' }, 'settings.exportSavedNative'],
    [{ status: 'started', method: 'browser' }, 'settings.exportReady'],
    [{ status: 'cancelled', method: 'native' }, null],
    [{ status: 'cancelled', method: 'browser' }, null],
  ] as const)('%o says %s', (result, key) => {
    expect(savedFileMessageKey(result)).toBe(key);
  });
});
