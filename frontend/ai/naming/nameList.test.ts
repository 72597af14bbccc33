import { describe, expect, it } from 'vitest';
import { parseNameList } from './nameList';

describe('parseNameList', () => {
  const cases: [string, unknown, string[]][] = [
    ['a JSON list', '["月下港湾","纸灯笼"]', ['月下港湾', '纸灯笼']],
    ['a fenced JSON list', '```json\n["月下港湾", "纸灯笼"]\n```', ['月下港湾', '纸灯笼']],
    ['numbered lines', '1. 月下港湾\n2、纸灯笼', ['月下港湾', '纸灯笼']],
    ['a label, a full-width colon and book-title marks', '书名：《月下港湾》', ['月下港湾']],
    ['English labels and bullets', '- Title: "Paper Lanterns"\n• name: Moonlit Harbor', ['Paper Lanterns', 'Moonlit Harbor']],
    ['eight names with a repeat', '["甲","乙","甲","丙","丁","戊","己","庚"]', ['甲', '乙', '丙', '丁', '戊', '己']],
    ['header words', 'titles\nJSON\n雪国', ['雪国']],
    ['commas and semicolons', '江暮雪，谢朝露; 林晚；', ['江暮雪', '谢朝露', '林晚']],
    ['object elements', '[{"name":"江暮雪"},{"title":"纸灯笼"},{"x":1},null,0,false,""]', ['江暮雪', '纸灯笼']],
    ['digits only and digits before a name', '2024\n3雪国', ['雪国']],
    ['an empty reply', '   ', []],
    ['not a text', { names: ['x'] }, []],
    ['a name too long', `${'长'.repeat(81)}\n短名`, ['短名']],
  ];
  it.each(cases)('%s', (_name, reply, expected) => expect(parseNameList(reply)).toEqual(expected));

  it('answers at most the given number', () => {
    expect(parseNameList('["a","b","c"]', 2)).toEqual(['a', 'b']);
  });
});
