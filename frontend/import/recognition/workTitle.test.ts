// The work's name and author as the first line of real files gives them.
import { describe, expect, it } from 'vitest';
import { nameFromFile, parseTitleLine } from './workTitle';

describe('a title line', () => {
  it.each([
    ['《红楼梦》曹雪芹', '红楼梦', '曹雪芹'],
    ['《聊斋志异》', '聊斋志异', null],
    ['红楼梦 作者：曹雪芹', '红楼梦', '曹雪芹'],
    ['红楼梦（清）曹雪芹著', '红楼梦', '曹雪芹'],
    ['[三国演义 / 罗贯中 著 ]', '三国演义', '罗贯中'],
    ['【西游记／吴承恩】', '西游记', '吴承恩'],
    ['白马出凉州', '白马出凉州', null],
    // A slash inside a name whose tail is no author's name leaves the line as it stands.
    ['上/下，一个故事的开头，还是结尾。', '上/下，一个故事的开头，还是结尾。', null],
  ])('%s → %s by %s', (line, name, author) => {
    expect(parseTitleLine(line)).toEqual({ name, author });
  });

  it('takes the name from the file when the text gives none', () => {
    expect(nameFromFile('[三国演义 / 罗贯中 著 ].txt')).toBe('三国演义');
  });
});
