import { describe, expect, it } from 'vitest';
import type { CreativeData, OutlineBeat, PlotCard, StoryCharacter } from '../../model/records';
import {
  buildWorkspaceContext,
  contextReferenceName,
  countContextReferences,
  listContextReferences,
  matchKey,
  OUTLINE_TEXT_ID,
  pickContextReferences,
  type ContextReference,
} from './contextReferences';

const beat = (id: string, chapterId: string | null = null, title = `节点${id}`): OutlineBeat => ({ id, title, detail: `细节${id}`, chapterId, position: 0 });
const card = (id: string, chapterId: string | null = null, completed = false): PlotCard => ({ id, title: `卡${id}`, detail: `写${id}`, chapterId, completed, position: 0 });
const person = (id: string, name: string, extra: Partial<StoryCharacter> = {}): StoryCharacter => ({
  id, name, role: '', age: '', identity: '', appearance: '', clothingStyle: '', traits: '', motivation: '', relationships: '', notes: '', customFields: [], position: 0, ...extra,
});
const data = (extra: Partial<CreativeData> = {}): CreativeData => ({
  novelId: 'n', outlineText: '', outline: [], mindMapNodes: [], characters: [], plotCards: [], updatedAt: '2024-01-01T00:00:00.000Z', ...extra,
});
const chapter = (content: string, eventCards: { character: string }[] = []) =>
  ({ id: 'c1', content, eventCards: eventCards.map((c) => ({ event: '', type: '', impact: '', ...c })) });
const ids = (references: ContextReference[]) => references.map((reference) => `${reference.kind}:${reference.id}`);

describe('matchKey', () => {
  it('removes every white space, the ideographic one included, and lower-cases', () => {
    expect(matchKey(' Lin\u3000 Feng\t')).toBe('linfeng');
    expect(matchKey(undefined)).toBe('');
  });
});

describe('automatic references', () => {
  it('take the text outline and seven beats of this chapter or none, matching characters, and open cards', () => {
    const creative = data({
      outlineText: ' 大纲 ',
      outline: [beat('other', 'c9'), ...Array.from({ length: 10 }, (_, i) => beat(`b${i}`, i % 2 ? 'c1' : null))],
      characters: [person('p1', 'Lin Feng'), person('p2', '阿 雪'), person('p3', '无名'), person('p4', '  '), person('p5', '渡口人')],
      plotCards: [card('k1'), card('k2', 'c1', true), card('k3', 'c9'), card('k4', 'c1')],
    });
    const picked = pickContextReferences(creative, chapter('<p>linfeng 和阿雪在雪夜相遇。</p>', [{ character: ' 渡口 人' }]));
    expect(ids(picked)).toEqual([
      `outline:${OUTLINE_TEXT_ID}`, 'outline:b0', 'outline:b1', 'outline:b2', 'outline:b3', 'outline:b4', 'outline:b5', 'outline:b6',
      'character:p1', 'character:p2', 'character:p5', 'plotCard:k1', 'plotCard:k4',
    ]);
    expect(pickContextReferences(creative, null)).toEqual([]);
    expect(countContextReferences(picked)).toEqual({ outline: 8, characters: 3, plotCards: 2 });
  });

  it('stop at six characters and eight cards, and drop repeated ids', () => {
    const creative = data({
      characters: Array.from({ length: 8 }, (_, i) => person(`p${i}`, `名${i}`)),
      plotCards: [...Array.from({ length: 10 }, (_, i) => card(`k${i}`)), card('k0')],
    });
    const picked = pickContextReferences(creative, chapter(`<p>${Array.from({ length: 8 }, (_, i) => `名${i}`).join('')}</p>`));
    expect(countContextReferences(picked)).toEqual({ outline: 0, characters: 6, plotCards: 8 });
  });
});

describe('listing and naming', () => {
  it('lists text outline, beats, characters, cards; names a gone item with empty text', () => {
    const creative = data({ outlineText: '纲', outline: [beat('b')], characters: [person('p', '林')], plotCards: [card('k')] });
    expect(ids(listContextReferences(creative))).toEqual([`outline:${OUTLINE_TEXT_ID}`, 'outline:b', 'character:p', 'plotCard:k']);
    expect(ids(listContextReferences(data({ outlineText: ' \n ' })))).toEqual([]);
    expect(contextReferenceName(creative, { kind: 'outline', id: OUTLINE_TEXT_ID })).toBe('总体文字大纲 / Full text outline');
    expect(contextReferenceName(creative, { kind: 'character', id: 'p' })).toBe('林');
    expect(contextReferenceName(creative, { kind: 'plotCard', id: 'gone' })).toBe('');
  });
});

describe('buildWorkspaceContext', () => {
  it('writes the chosen items that still exist, in workspace order, in both languages', () => {
    const creative = data({
      outlineText: '第一卷：逃亡',
      outline: [beat('b1'), beat('b2')],
      characters: [person('p', '林', { role: '主角', traits: '倔强', notes: '不写进去' })],
      plotCards: [card('k')],
    });
    const chosen: ContextReference[] = [
      { kind: 'plotCard', id: 'k' }, { kind: 'outline', id: 'b2' }, { kind: 'character', id: 'p' }, { kind: 'outline', id: OUTLINE_TEXT_ID }, { kind: 'outline', id: 'gone' },
    ];
    expect(buildWorkspaceContext(creative, chosen, 'zh-CN')).toBe(
      '以下内容是作者确认过的创作资料与计划。计划中的剧情不代表已经在正文中发生。\n【作者的总体文字大纲】\n第一卷：逃亡\n【结构化大纲要点】\n- 节点b2: 细节b2\n【人物设定】\n- 林: 主角；倔强\n【待写剧情卡】\n- 卡k: 写k',
    );
    expect(buildWorkspaceContext(creative, [{ kind: 'character', id: 'p' }], 'en')).toBe(
      'The following items are the author’s planning notes and character canon. Planned events have not necessarily happened yet.\n[Characters]\n- 林: 主角；倔强',
    );
    expect(buildWorkspaceContext(creative, [{ kind: 'plotCard', id: 'gone' }], 'zh-CN')).toBe('');
  });

  it('cuts the outline text to 6000 and the whole to 8000', () => {
    const creative = data({ outlineText: '纲'.repeat(7000), outline: Array.from({ length: 20 }, (_, i) => beat(`b${i}`, null, '题'.repeat(300))) });
    const all = listContextReferences(creative);
    const text = buildWorkspaceContext(creative, all, 'zh-CN');
    expect(text.length).toBe(8000);
    expect(text).toContain(`\n${'纲'.repeat(6000)}\n【结构化大纲要点】`);
    expect((text.match(/^- /gm) ?? []).length).toBeLessThanOrEqual(12);
  });
});
