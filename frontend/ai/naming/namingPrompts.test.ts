import { afterEach, describe, expect, it } from 'vitest';
import { setCurrentLanguage } from '../../i18n/language';
import { emptyCreativeData } from '../../model/constructors';
import type { StoryCharacter } from '../../model/records';
import { buildCharacterNamePrompt, buildTitlePrompt, emptyTitleMaterial, titleMaterial } from './namingPrompts';

afterEach(() => setCurrentLanguage('zh-CN'));

const person = (name: string, extra: Partial<StoryCharacter> = {}) =>
  ({ id: name, name, role: '', age: '', identity: '', appearance: '', clothingStyle: '', traits: '', motivation: '', relationships: '', notes: '', customFields: [], position: 0, ...extra }) as StoryCharacter;

describe('the title prompt', () => {
  it('Chinese, with empty lines after the labels for a work without material', () => {
    expect(buildTitlePrompt(' 雪夜 ', true, emptyTitleMaterial)).toBe(
      '请为这部短篇起 6 个有辨识度、适合正式发布的名字。只返回一行合法的 JSON 字符串数组，例如：["月下港湾","纸灯笼"]。不要 Markdown、序号或解释。\n当前暂定名： 雪夜 \n故事大纲：\n人物：\n章节摘要：',
    );
  });

  it('English, with the outline beats, characters and the last eight summaries', () => {
    setCurrentLanguage('en');
    const data = { ...emptyCreativeData('n'), outline: [{ id: 'b', title: 'Start', detail: 'Snow', chapterId: null, position: 0 }], characters: [person('Lin', { role: 'hero' }), person('Ava', { traits: 'quiet' }), person('Bo')] };
    const chapters = Array.from({ length: 10 }, (_, index) => ({ summary: index === 3 ? ' ' : `s${index}` }));
    const material = titleMaterial(data, chapters);
    expect(material).toEqual({ outline: 'Start：Snow', characters: 'Lin（hero）、Ava（quiet）、Bo（character）', summaries: 's1\ns2\ns4\ns5\ns6\ns7\ns8\ns9' });
    expect(buildTitlePrompt('Snow', false, material)).toBe(
      'Suggest 6 distinctive, publishable titles for this novel. Return one valid JSON array of title strings only, for example ["Moonlit Harbor","Paper Lanterns"]. Do not use Markdown, numbering, or explanations.\n' +
        'Current working title: Snow\nOutline: Start：Snow\nCharacters: Lin（hero）、Ava（quiet）、Bo（character）\nChapter summaries: s1\ns2\ns4\ns5\ns6\ns7\ns8\ns9',
    );
  });
});

describe('the character name prompt', () => {
  it('lists the card, its custom fields and the other names', () => {
    const character = person('', { role: '反派', age: '30', customFields: [{ id: 'f', label: '口头禅', value: '罢了', position: 0 }] });
    expect(buildCharacterNamePrompt(character, '雪夜', ['林枫', '', '江暮雪'])).toBe(
      [
        '请根据这张人物卡，为人物起 6 个贴合设定、有辨识度的名字，并避开已有名字。只返回一行合法的 JSON 字符串数组，例如：["谢朝露","江暮雪"]。不要 Markdown、序号或解释。',
        '作品：雪夜',
        '角色定位：反派',
        '年龄：30',
        '身份：',
        '外貌：',
        '穿衣风格：',
        '性格与特征：',
        '目标与动机：',
        '人物关系：',
        '补充笔记：',
        '自定义栏目：口头禅: 罢了',
        '已有名字：林枫、江暮雪',
      ].join('\n'),
    );
  });
});
