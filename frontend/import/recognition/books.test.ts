// Real files' layouts, each read as UTF-8, GB18030 and UTF-16 with its byte-order mark: every book
// comes in with its true volumes and chapters, its front matter as a section of its own, and the
// same result whatever its encoding.
import { execFileSync } from 'node:child_process';
import { describe, expect, it } from 'vitest';
import { BOOKS } from '../fixtures/books';
import type { ImportPreview } from '../manuscript';
import { fileOf, previewShape } from '../fixtures/previewShape';
import { parseManuscriptFile } from '../parseManuscriptFile';
import { contentText } from '../previewText';

const encodings = {
  'UTF-8': (text: string) => new Uint8Array(Buffer.from(text, 'utf8')),
  GB18030: (text: string) => new Uint8Array(execFileSync('iconv', ['-f', 'UTF-8', '-t', 'GB18030'], { input: Buffer.from(text, 'utf8') })),
  'UTF-16LE with its mark': (text: string) => new Uint8Array(Buffer.from(`\uFEFF${text}`, 'utf16le')),
};

/** The preview with the first 12 characters of each section's text. */
const shape = (preview: ImportPreview) => previewShape(preview, (html) => contentText(html).slice(0, 12));

// Each book's sections as [title (or the front matter), volume, the first 12 characters of its text].
const EXPECTED: Record<string, ReturnType<typeof shape>> = {
  红楼梦: {
    name: '红楼梦',
    author: '曹雪芹',
    volumes: [],
    sections: [
      ['frontMatter', null, '《红楼梦》曹雪芹'],
      ['第四回 薄命女偏逢薄命郎 葫芦僧乱判葫芦案', null, '却说黛玉同姊妹们至王夫人'],
      ['第五回 游幻境指迷十二钗 饮仙醪曲演红楼梦', null, '第四回中既将薛家母子在荣'],
      ['第六回 贾宝玉初试云雨情 刘姥姥一进荣国府', null, '却说秦氏因听见宝玉从梦中'],
    ],
  },
  红楼梦续: {
    name: '红楼梦续',
    author: null,
    volumes: [],
    sections: [
      ['第三十七回 秋爽斋偶结海棠社 蘅芜苑夜拟菊花题', null, '这年贾政又点了学差，择于'],
      ['第三十八回 林潇湘魁夺菊花诗 薛蘅芜讽和螃蟹咏', null, '当下宝钗湘云二人计议已妥'],
    ],
  },
  三国演义: {
    name: '三国演义',
    author: '罗贯中',
    volumes: [],
    sections: [
      ['frontMatter', null, '作者：罗贯中'],
      ['第一回 宴桃园豪杰三结义 斩黄巾英雄首立功', null, '滚滚长江东逝水，浪花淘尽'],
      ['第二回 张翼德怒鞭督邮 何国舅谋诛宦竖', null, '且说董卓字仲颖，陇西临洮'],
    ],
  },
  西游记: {
    name: '西游记',
    author: null,
    volumes: [],
    sections: [
      ['第一回 灵根育孕源流出 心性修持大道生', null, '诗曰：混沌未分天地乱，茫'],
      ['第二回 悟彻菩提真妙理 断魔归本合元神', null, '话表美猴王得了姓名，怡然'],
    ],
  },
  夜行: {
    name: '夜行',
    author: null,
    volumes: [],
    sections: [
      ['第九章 夜色', null, '天黑了，城门还没有关。'],
      ['第十章 出城', null, '他牵着马出了城。'],
      ['第十一章 归来', null, '三天后他回来了。'],
    ],
  },
  凉州行: {
    name: '凉州行',
    author: null,
    volumes: ['第一卷 白马出凉州', '第二卷 雪中行'],
    sections: [
      ['第一章 小二上酒', '第一卷 白马出凉州', '春秋已过，天下初定。'],
      ['第二章 老黄', '第一卷 白马出凉州', '老黄牵着马，走在前头。'],
      ['第三章 大雪', '第二卷 雪中行', '雪下了三天三夜。'],
    ],
  },
  紅樓夢: {
    name: '紅樓夢',
    author: null,
    volumes: ['第一部', '第二部'],
    sections: [
      ['第一回 甄士隱夢幻識通靈 賈雨村風塵懷閨秀', '第一部', '此開卷第一回也。作者自云'],
      ['第二回 賈夫人仙逝揚州城 冷子興演說榮國府', '第二部', '詩云：一局輸贏料不真，香'],
    ],
  },
  紅樓夢斷行: {
    name: '紅樓夢',
    author: null,
    volumes: [],
    sections: [
      ['第一回 甄士隱夢幻識通靈 賈雨村風塵懷閨秀', null, '此開卷第一回也。作者自云'],
      ['第二回 賈夫人仙逝揚州城 冷子興演說榮國府', null, '詩云：一局輸贏料不真，香'],
    ],
  },
  水浒传: {
    name: '水浒传',
    author: '施耐庵',
    volumes: [],
    sections: [
      ['frontMatter', null, '天涯在线书库《www.t'],
      ['第一回 张天师祈禳瘟疫 洪太尉误走妖魔', null, '话说大宋仁宗天子在位，嘉'],
    ],
  },
  红楼梦全本: {
    name: '红楼梦',
    author: '曹雪芹高鄂',
    volumes: [],
    sections: [
      ['frontMatter', null, '（清）曹雪芹高鄂著'],
      ['第一回 甄士隐梦幻识通灵 贾雨村风尘怀闺秀', null, '此开卷第一回也。'],
    ],
  },
  聊斋志异: {
    name: '聊斋志异',
    author: null,
    volumes: ['卷一', '卷二'],
    sections: [
      ['考城隍', '卷一', '予姊丈之祖宋公，讳焘，邑'],
      ['耳中人', '卷一', '谭晋玄，邑诸生也。笃信导'],
      ['尸变', '卷一', '阳信某翁者，邑之蔡店人。'],
      ['金世成', '卷二', '金世成，长山人。素不检。'],
    ],
  },
};

describe.each(BOOKS.map((book) => [`${book.finding}: ${book.fileName} (${book.line.trim()})`, book] as const))('%s', (_, book) => {
  it.each(Object.entries(encodings))('as %s', async (_encoding, encode) => {
    const preview = await parseManuscriptFile(fileOf(book.fileName, encode(book.text)), 'zh');
    expect(shape(preview)).toEqual(EXPECTED[book.fileName.replace(/\.txt$/, '')]);
    // Every line that is no heading is in the text: nothing is left out by the recognition.
    const bare = (text: string) => text.replace(/\s+/g, '');
    const text = bare(preview.chapters.map((chapter) => contentText(chapter.content)).join(''));
    const headings = [preview.name, ...preview.volumes.map((volume) => volume.title), ...preview.chapters.map((chapter) => chapter.title)].map(bare);
    for (const line of book.text.split('\r\n').map(bare)) {
      if (line !== '' && !headings.some((heading) => heading.includes(line) || line.endsWith(heading))) expect(text).toContain(line);
    }
  });
});

it('hard-wrapped lines are joined into their paragraphs, and the writer can keep them apart', async () => {
  const book = BOOKS.find((entry) => entry.fileName === '紅樓夢斷行.txt')!;
  const preview = await parseManuscriptFile(fileOf(book.fileName, encodings['UTF-8'](book.text)), 'zh');
  expect(preview).toMatchObject({ joinedWrappedLines: true, wrappedLinesFound: true });
  // A line that happens to end a sentence at the width stays a paragraph's end.
  for (const chapter of preview.chapters) expect(chapter.content.split('<p>').length - 1).toBeLessThanOrEqual(3);
});
