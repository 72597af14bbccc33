import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { setCurrentLanguage } from '../../i18n/language';
import { createChapterRecord } from '../../model/constructors';
import type { Chapter } from '../../model/records';
import { buildChapterReviewPrompt, clampScore, fitLabel, parseChapterReview, readReviewDirection, reviewCriteria, storeReviewDirection } from './chapterReview';

const original = { shortStory: false, direction: 'original' as const };
const chapter = (id: string, title: string, summary: string, content = '<p>雪夜。</p>'): Chapter => ({ ...createChapterRecord(title, 'n'), id, title, summary, content });

beforeEach(() => setCurrentLanguage('zh-CN'));
afterEach(() => setCurrentLanguage('zh-CN'));

describe('clampScore and fitLabel', () => {
  const cases: [unknown, number, number][] = [
    [130, 100, 100],
    [25, 20, 20],
    ['17.6', 20, 18],
    [-3, 100, 0],
    ['abc', 100, 0],
    [null, 100, 0],
    [Number.NaN, 100, 0],
    ['  ', 100, 0],
    [[5], 100, 0],
  ];
  it.each(cases)('%j within %i is %i', (value, max, expected) => expect(clampScore(value, max)).toBe(expected));
  it('labels fits at 85, 70 and 55', () => {
    expect([85, 84, 70, 69, 55, 54].map(fitLabel)).toEqual(['非常适合', '比较适合', '比较适合', '一般', '一般', '需要调整']);
  });
});

describe('the review prompt', () => {
  it('Chinese fan-fiction short story: its lines, no previous summaries, five platforms and the indented template', () => {
    const prompt = buildChapterReviewPrompt([chapter('a', '前章', '旧事'), chapter('b', '短篇', '')], 1, { shortStory: true, direction: 'fanfic' });
    const lines = prompt.split('\n');
    expect(lines.slice(0, 20)).toEqual([
      '你是一位温柔、严格、熟悉中文网络文学与数字阅读平台的资深编辑。',
      '',
      '请评价这篇完整短篇，把它视作一个独立、完整的作品。你的任务是帮助作者继续修改，不要打击作者，也不要给空泛夸奖。',
      '本次选择的是“同人平台适配”。平台适配只判断内容风格和常见读者预期，不代表平台官方审核、签约、推荐或收益承诺。',
      '不要替作者判断版权或授权状态。正式发布前，作者需要自行确认原作权利、平台规则、作品/角色/关系标签和内容预警。',
      '请特别关注篇幅控制、整体结构、人物弧光、结尾力度，以及是否形成完整的情绪体验。',
      '',
      '【前文摘要（最近5章）】',
      '这是开篇章节，暂无前文摘要。',
      '',
      '【完整短篇：短篇】',
      '以下为完整章节。',
      '雪夜。',
      '',
      '【评分标准】',
      '1. 剧情推进：20分',
      '2. 人物塑造：20分',
      '3. 文笔流畅：20分',
      '4. 阅读钩子：20分',
      '5. 故事完整度：20分',
    ]);
    expect(prompt).toContain('【平台适配】\n- 晋江衍生: 原作设定一致性、人物不 OOC、关系推进、标签清晰与连载钩子\n- LOFTER: ');
    expect(prompt).toContain('只返回一个合法 JSON 对象，不要使用 Markdown 代码块，不要添加 JSON 以外的文字。平台名称必须与下方完全一致：\n{\n  "totalScore": "0到100的整数",\n  "oneLine": "一句话总评",\n  "dimensions": [\n    {\n      "name": "剧情推进",');
    expect(prompt.endsWith('  "nextStep": "作者下一步最值得做的一件事"\n}')).toBe(true);
  });

  it('English original chapter: empty lines where the conditions fail, previous summaries, the long-chapter note', () => {
    setCurrentLanguage('en');
    const long = `<p>${'a'.repeat(6000)}b${'c'.repeat(6000)}</p>`;
    const prompt = buildChapterReviewPrompt([chapter('a', 'One', ''), chapter('b', 'Two', 'Rain', long)], 1, original);
    const lines = prompt.split('\n');
    expect(lines.slice(2, 12)).toEqual([
      'Evaluate the current chapter to help the writer revise it. Be specific and constructive; do not offer empty praise.',
      'This is a original-fiction platform-fit review. Platform fit assesses content style and common reader expectations. It is not an official review and does not promise acceptance, promotion, or earnings.',
      '',
      '',
      '',
      '[Previous summaries — up to 5 chapters]',
      'One: No summary yet',
      '',
      '[Current chapter: Two]',
      'This chapter exceeds 12,000 characters. The first and last 6,000 are included; be cautious about unseen middle details.',
    ]);
    expect(prompt).toContain(`${'a'.repeat(6000)}\n\n[Middle omitted for length]\n\n${'c'.repeat(6000)}\n\n[Scoring — 20 points each]\n1. Plot Progression\n`);
    expect(reviewCriteria(original).platforms.map((platform) => platform.name)).toEqual(['Wattpad', 'Royal Road', 'Inkitt', 'Tapas', 'Webnovel']);
  });
});

describe('parseChapterReview', () => {
  const content = '<p>雪夜。</p>';
  it('matches dimensions by name or position, clamps scores and sums a missing total', () => {
    const review = parseChapterReview(
      '```json\n' +
        JSON.stringify({
          totalScore: 0,
          dimensions: [
            { name: '人物塑造（18分）', score: 25, comment: ' 鲜明 ' },
            { name: '剧情推进', score: '17.6' },
            { score: 10 },
            'bare',
            { name: '章节完成度', score: -4 },
          ],
          strengths: ['  ', '开篇有力', 3, '节奏', '对白', '多余'],
          improvements: [{}, { title: '节奏', suggestion: '删去第二段' }, {}, {}],
        }) +
        '\n```',
      content,
      original,
    );
    expect(review.dimensions!.map((dimension) => [dimension.name, dimension.score, dimension.comment])).toEqual([
      ['剧情推进', 18, '本项暂无具体点评。'],
      ['人物塑造', 20, '鲜明'],
      ['文笔流畅', 10, '本项暂无具体点评。'],
      ['阅读钩子', 0, '本项暂无具体点评。'],
      ['章节完成度', 0, '本项暂无具体点评。'],
    ]);
    expect(review.totalScore).toBe(48);
    expect(review.strengths).toEqual(['开篇有力', '节奏', '对白']);
    expect(review.improvements).toEqual([
      { title: '优化建议 1', suggestion: '请进一步具体化这一处。' },
      { title: '节奏', suggestion: '删去第二段' },
      { title: '优化建议 3', suggestion: '请进一步具体化这一处。' },
    ]);
    expect(review.oneLine).toBe('这一章已经建立了可继续发展的基础。');
  });

  it('matches platforms by exact name first, then two characters, never giving one element to two platforms', () => {
    setCurrentLanguage('en');
    const review = parseChapterReview(
      JSON.stringify({
        totalScore: 130,
        platformFits: [
          { platform: 'Wattpad', score: 90 },
          { platform: 'Tapas', score: 40, fit: 'Risky' },
          { platform: 'Royal', score: 75 },
        ],
      }),
      content,
      original,
    );
    expect(review.totalScore).toBe(100);
    expect(review.platformFits!.map((fit) => [fit.platform, fit.score, fit.fit])).toEqual([
      ['Wattpad', 90, 'Excellent fit'],
      ['Royal Road', 75, 'Good fit'],
      ['Inkitt', 0, 'Needs adaptation'],
      ['Tapas', 40, 'Risky'],
      ['Webnovel', 0, 'Needs adaptation'],
    ]);
    setCurrentLanguage('zh-CN');
    const chinese = parseChapterReview('{"platformFits":[{"platform":"起点","score":"88"}]}', content, original);
    expect(chinese.platformFits![0]).toMatchObject({ platform: '起点中文网', score: 88 });
  });

  it('a JSON object without any key still gives a review of defaults; other replies fail with their message', () => {
    const review = parseChapterReview('{}', content, original);
    expect(review.totalScore).toBe(0);
    expect(review.platformFits!).toHaveLength(6);
    expect(review.platformFits![5]).toMatchObject({ platform: '豆瓣阅读', score: 0, fit: '需要调整', advice: '可根据平台读者偏好进一步调整节奏和钩子。' });
    expect(() => parseChapterReview('好的', content, original)).toThrow('AI 点评格式不完整，请重新评分。');
    expect(() => parseChapterReview('{"totalScore": }', content, original)).toThrow('AI 点评格式解析失败，请重新评分。');
    expect(() => parseChapterReview(null, content, original)).toThrow('AI 点评格式不完整，请重新评分。');
  });
});

describe('the review direction', () => {
  it('is original unless fanfic was stored', () => {
    localStorage.removeItem('tamsel-review-platform-mode');
    expect(readReviewDirection()).toBe('original');
    storeReviewDirection('fanfic');
    expect(readReviewDirection()).toBe('fanfic');
    localStorage.setItem('tamsel-review-platform-mode', 'FANFIC');
    expect(readReviewDirection()).toBe('original');
  });
});
