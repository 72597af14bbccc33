import { describe, expect, it } from 'vitest';
import { emptyCreativeData } from '../model/constructors';
import type { CreativeData, StoryCharacter } from '../model/records';
import { emptyCharacterFields } from '../model/characterFields';
import { OUTLINE_TEXT_LENGTH } from '../model/normalize';
import { applyDraftAdoption, draftFromChapterMemory, mergeDraft, planDraftAdoption, previewDraft, type CreativeDraft } from './draftAdoption';

function character(name: string, fields: Partial<StoryCharacter> = {}): StoryCharacter {
  return { id: `c-${name}`, name, ...emptyCharacterFields(), customFields: [], position: 0, ...fields };
}

function data(parts: Partial<CreativeData>): CreativeData {
  return { ...emptyCreativeData('novel-1'), ...parts };
}

function draft(parts: Partial<CreativeDraft>): CreativeDraft {
  return { outline: [], characters: [], plotCards: [], ...parts };
}

const states = (items: { key: string; state: string }[]) => items.map((item) => `${item.key}=${item.state}`);
const allKeys = (plan: { key: string }[]) => new Set(plan.map((item) => item.key));

describe('planning an adoption', () => {
  const existing = data({
    outline: [{ id: 'o1', title: 'Rain Night', detail: 'She  waits', chapterId: 'other', position: 0 }],
    characters: [character('林 晚', { role: '主角', traits: '谨慎' })],
    plotCards: [{ id: 'p1', title: '重逢', detail: '车站', chapterId: 'other', completed: false, position: 0 }],
  });

  it.each([
    ['a beat matching in case and whitespace, linked elsewhere, is a duplicate', draft({ outline: [{ title: 'rain night', detail: 'shewaits' }] }), 'open', ['outline:0=duplicate']],
    ['a beat with another detail is new', draft({ outline: [{ title: 'Rain Night', detail: 'later' }] }), 'open', ['outline:0=new']],
    ['a namesake with a blank field the draft fills is merged', draft({ characters: [{ name: '林晚', ...emptyCharacterFields(), age: '17' }] }), null, ['characters:0=merge']],
    ['a namesake with every offered field filled is a duplicate', draft({ characters: [{ name: '林晚', ...emptyCharacterFields(), role: '配角' }] }), null, ['characters:0=duplicate']],
    ['a card equal to one linked to another chapter is new', draft({ plotCards: [{ title: '重逢', detail: '车站', completed: true }] }), 'open', ['plotCards:0=new']],
    ['a card equal to one linked to the open chapter is a duplicate', draft({ plotCards: [{ title: '重逢', detail: '车站', completed: true }] }), 'other', ['plotCards:0=duplicate']],
    ['two equal beats in one draft are both new', draft({ outline: [{ title: 'x', detail: '' }, { title: 'x', detail: '' }] }), null, ['outline:0=new', 'outline:1=new']],
  ])('%s', (_name, offered, chapterId, expected) => {
    expect(states(planDraftAdoption(existing, offered, chapterId, 'zh-CN'))).toEqual(expected);
  });

  it('shows the fill-blanks note for a merge and role · identity · traits otherwise', () => {
    const offered = draft({
      characters: [
        { name: '林晚', ...emptyCharacterFields(), age: '17' },
        { name: '周川', ...emptyCharacterFields(), role: '对手', traits: '冷静' },
      ],
    });
    expect(planDraftAdoption(existing, offered, null, 'en').map((item) => item.detail)).toEqual([
      'Existing character: only blank fields will be filled.',
      '对手 · 冷静',
    ]);
  });
});

describe('applying an adoption', () => {
  it('appends one of two equal beats, collects its block and trims the former text outline', () => {
    const offered = draft({ outline: [{ title: '开端', detail: '雨夜' }, { title: '开端', detail: '雨夜' }, { title: '尾声', detail: '' }] });
    const before = data({ outlineText: '  # 总纲 \n\n' });
    const { data: after, report } = applyDraftAdoption(before, offered, allKeys(planDraftAdoption(before, offered, 'ch', 'zh-CN')), 'ch');
    expect(after.outline.map((beat) => [beat.title, beat.chapterId, beat.position])).toEqual([
      ['开端', 'ch', 0],
      ['尾声', 'ch', 1],
    ]);
    expect(after.outline[0]?.id).toMatch(/^outline-\d+-[0-9a-z]{1,7}$/);
    expect(after.outlineText).toBe('# 总纲\n\n## 开端\n雨夜\n\n## 尾声');
    expect(report).toEqual({ added: 2, merged: 0, overLimit: 0 });
  });

  it('trims the text outline even when nothing is adopted, and leaves out what is not ticked', () => {
    const offered = draft({ outline: [{ title: 'a', detail: '' }] });
    const { data: after, report } = applyDraftAdoption(data({ outlineText: ' x ' }), offered, new Set(), null);
    expect([after.outlineText, after.outline.length, report.added]).toEqual(['x', 0, 0]);
  });

  it('fills only blank fields of a namesake and keeps its id, name, custom fields and position', () => {
    const kept = character('林晚', { role: '主角', customFields: [{ id: 'f', label: '能力', value: '夜视', position: 0 }], position: 0 });
    const offered = draft({ characters: [{ name: ' 林 晚 ', ...emptyCharacterFields(), role: '配角', age: ' 17 ' }] });
    const { data: after, report } = applyDraftAdoption(data({ characters: [kept] }), offered, new Set(['characters:0']), null);
    expect(after.characters).toEqual([{ ...kept, age: '17' }]);
    expect(report).toEqual({ added: 0, merged: 1, overLimit: 0 });
  });

  it('appends the first of two same-named draft characters and fills it from the second', () => {
    const offered = draft({
      characters: [
        { name: '周川', ...emptyCharacterFields(), role: '对手' },
        { name: '周 川', ...emptyCharacterFields(), role: '导师', traits: '冷静' },
      ],
    });
    const before = data({});
    expect(states(planDraftAdoption(before, offered, null, 'zh-CN'))).toEqual(['characters:0=new', 'characters:1=new']);
    const { data: after, report } = applyDraftAdoption(before, offered, new Set(['characters:0', 'characters:1']), null);
    expect(after.characters.map((c) => [c.name, c.role, c.traits, c.customFields.length, c.position])).toEqual([['周川', '对手', '冷静', 0, 0]]);
    expect(report).toEqual({ added: 1, merged: 1, overLimit: 0 });
  });

  it('appends a card equal to one of another chapter, linked to the open chapter and completed as drafted', () => {
    const before = data({ plotCards: [{ id: 'p', title: 'T', detail: 'D', chapterId: 'other', completed: false, position: 0 }] });
    const offered = draft({ plotCards: [{ title: 't', detail: 'd', completed: true }] });
    const { data: after } = applyDraftAdoption(before, offered, new Set(['plotCards:0']), 'open');
    expect(after.plotCards.map((card) => [card.title, card.chapterId, card.completed, card.position])).toEqual([
      ['T', 'other', false, 0],
      ['t', 'open', true, 1],
    ]);
  });

  it('carries the mind map, novel and update time over unchanged', () => {
    const before = data({ mindMapNodes: [{ id: 'm', title: 'm', detail: '', chapterId: null, parentId: null, nodeKind: 'main', collapsed: false, position: 0 }] });
    const { data: after } = applyDraftAdoption(before, draft({}), new Set(), null);
    expect([after.mindMapNodes, after.novelId, after.updatedAt]).toEqual([before.mindMapNodes, before.novelId, before.updatedAt]);
  });
});

describe('adopting into a nearly full text outline', () => {
  // The store cuts the text outline at its limit; an adopted beat must never be cut by it.
  const full = (room: number) => data({ outlineText: 'x'.repeat(OUTLINE_TEXT_LENGTH - room) });
  const offered = draft({
    outline: [
      { title: '长', detail: '很长的一段'.repeat(4) },
      { title: '短', detail: '' },
    ],
    characters: [{ name: '周川', ...emptyCharacterFields() }],
  });
  const keys = new Set(['outline:0', 'outline:1', 'characters:0']);

  it.each([
    // room left, beats adopted, report
    ['room for both', 100, ['长', '短'], { added: 3, merged: 0, overLimit: 0 }],
    ['room for the short one only: the long one is left out whole', 8, ['短'], { added: 2, merged: 0, overLimit: 1 }],
    ['room for exactly "\n\n## 短"', 6, ['短'], { added: 2, merged: 0, overLimit: 1 }],
    ['no room: no beat, the character still comes', 5, [], { added: 1, merged: 0, overLimit: 2 }],
  ])('%s', (_name, room, beats, report) => {
    const before = full(room);
    const result = mergeDraft(before, offered, keys, null);
    expect(result.data.outline.map((beat) => beat.title)).toEqual(beats);
    expect(result.report).toEqual(report);
    expect(result.data.outlineText.length).toBeLessThanOrEqual(OUTLINE_TEXT_LENGTH);
    // Every adopted beat is in the text outline whole.
    for (const beat of result.data.outline) expect(result.data.outlineText).toContain(`## ${beat.title}\n${beat.detail}`.trim());
    expect(result.data.characters.map((character) => character.name)).toEqual(['周川']);
  });

  it('the preview is the same plan the workspace shows', () => {
    expect(previewDraft(full(0), offered, null, 'zh-CN')).toEqual(planDraftAdoption(full(0), offered, null, 'zh-CN'));
  });
});

describe('adopting the same draft twice', () => {
  it('adds and fills the first time, and changes nothing the second', () => {
    const offered = draft({
      outline: [{ title: '开端', detail: '雨夜' }],
      characters: [{ name: 'lin wan', ...emptyCharacterFields(), age: '17', notes: '怕黑' }],
      plotCards: [{ title: '重逢', detail: '', completed: false }],
    });
    const keys = new Set(['outline:0', 'characters:0', 'plotCards:0']);
    const first = mergeDraft(data({ characters: [character('Lin Wan', { notes: '左撇子' })] }), offered, keys, 'ch');
    expect(first.report).toEqual({ added: 2, merged: 1, overLimit: 0 });
    expect(first.data.characters.map((c) => [c.name, c.age, c.notes])).toEqual([['Lin Wan', '17', '左撇子']]);
    expect(states(previewDraft(first.data, offered, 'ch', 'zh-CN'))).toEqual(['outline:0=duplicate', 'characters:0=duplicate', 'plotCards:0=duplicate']);
    const second = mergeDraft(first.data, offered, keys, 'ch');
    expect(second.report).toEqual({ added: 0, merged: 0, overLimit: 0 });
    expect(second.data).toEqual(first.data);
  });
});

describe('a draft from story memory', () => {
  it('takes the beats, the distinct names and one completed card per event', () => {
    const made = draftFromChapterMemory({
      outline: [{ title: '开端', detail: '雨夜' }],
      eventCards: [
        { character: ' 林晚 ', event: '回到车站', type: '重逢', impact: '' },
        { character: '林晚', event: '', type: '离开', impact: '埋下伏笔' },
        { character: ' ', event: 'x', type: 'y', impact: 'z' },
      ],
    });
    expect(made.outline).toEqual([{ title: '开端', detail: '雨夜' }]);
    expect(made.characters.map((c) => c.name)).toEqual(['林晚']);
    expect(made.plotCards).toEqual([
      { title: ' 林晚  · 重逢', detail: '回到车站', completed: true },
      { title: '林晚 · 离开', detail: '埋下伏笔', completed: true },
      { title: '  · y', detail: 'x\nz', completed: true },
    ]);
  });

  it('reads a memory that is not a list as none', () => {
    const odd = { outline: 'beats' as never, eventCards: { character: '林晚' } as never };
    expect(draftFromChapterMemory(odd)).toEqual({ outline: [], characters: [], plotCards: [] });
  });
});
