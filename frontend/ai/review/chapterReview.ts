// The chapter review: five editorial scores, a total, a verdict, strengths, revisions and the fit for
// the platforms of one direction, made by one AI request and read back defensively.
import { getInterfaceLanguage, pickText } from '../../i18n/language';
import type { ChapterReview, PlatformFit, ReviewDimension } from '../../model/aiRecords';
import type { Chapter } from '../../model/records';
import { computeContentSignature, countWords, plainText } from '../../model/text';
import { requestAi } from '../aiRequest';
import { removeFences } from '../prompts/assistantReply';
import { promptTexts, type ReviewPlatform } from '../prompts/promptTexts';
import { chapterExcerpt, isWholeExcerpt, previousSummaryLines } from '../prompts/chapterExcerpts';
import { isPlainObject } from '../prompts/textCuts';

export type ReviewDirection = 'original' | 'fanfic';
const REVIEW_DIRECTION_KEY = 'tamsel-review-platform-mode';
export const REVIEW_MINIMUM_WORDS = 100;
const DIMENSION_MAX = 20;

export interface ReviewOptions {
  shortStory: boolean;
  direction: ReviewDirection;
}

export function readReviewDirection(): ReviewDirection {
  try {
    return window.localStorage.getItem(REVIEW_DIRECTION_KEY) === 'fanfic' ? 'fanfic' : 'original';
  } catch {
    return 'original';
  }
}

export function storeReviewDirection(direction: ReviewDirection): void {
  try {
    window.localStorage.setItem(REVIEW_DIRECTION_KEY, direction);
  } catch {
    // a refused write only means the choice is forgotten
  }
}

export const reviewText = {
  chapterMissing: () => pickText('没有找到当前章节。', 'The current chapter could not be found.'),
  tooShort: () => pickText('至少写满100字再进行章节评分。', 'Write at least 100 words before requesting a chapter review.'),
  incomplete: () => pickText('AI 点评格式不完整，请重新评分。', 'The AI review response was incomplete. Run the review again.'),
  unparsable: () => pickText('AI 点评格式解析失败，请重新评分。', 'The AI review could not be parsed. Run the review again.'),
  failed: () => pickText('评分失败，请稍后再试。', 'The review failed. Please try again later.'),
};

export function reviewCriteria({ shortStory, direction }: ReviewOptions): { dimensions: string[]; platforms: ReviewPlatform[] } {
  const texts = promptTexts().review;
  const dimensions = [...texts.dimensions];
  if (shortStory) dimensions[4] = texts.shortStoryCompleteness;
  return { dimensions, platforms: [...texts.platforms[direction]] };
}

/** A number (or numeric text) rounded and held within 0 and `max`; 0 for anything else. */
export function clampScore(value: unknown, max = 100): number {
  const number = typeof value === 'string' && value.trim() !== '' ? Number(value) : typeof value === 'number' ? value : NaN;
  if (!Number.isFinite(number)) return 0;
  return Math.min(max, Math.max(0, Math.round(number)));
}

export function fitLabel(score: number): string {
  if (score >= 85) return pickText('非常适合', 'Excellent fit');
  if (score >= 70) return pickText('比较适合', 'Good fit');
  if (score >= 55) return pickText('一般', 'Moderate fit');
  return pickText('需要调整', 'Needs adaptation');
}

function reviewTemplate(dimensions: string[], platforms: ReviewPlatform[]): string {
  const p = promptTexts().review.placeholders;
  return JSON.stringify(
    {
      totalScore: p.totalScore,
      oneLine: p.oneLine,
      dimensions: dimensions.map((name) => ({ name, score: p.dimensionScore, comment: p.comment })),
      strengths: [p.strength],
      improvements: [{ title: p.improvementTitle, suggestion: p.improvementSuggestion }],
      platformFits: platforms.map((platform) => ({ platform: platform.name, score: p.platformScore, fit: p.fit, reason: p.reason, advice: p.advice })),
      nextStep: p.nextStep,
    },
    null,
    2,
  );
}

type ReviewChapter = Pick<Chapter, 'id' | 'title' | 'summary' | 'content'>;

export function buildChapterReviewPrompt(chapters: readonly ReviewChapter[], index: number, options: ReviewOptions): string {
  const texts = promptTexts().review;
  const { dimensions, platforms } = reviewCriteria(options);
  const chapter = chapters[index]!;
  const text = plainText(chapter.content);
  const whole = isWholeExcerpt(text);
  const excerpt = chapterExcerpt(text, texts.omitted);
  const previous = options.shortStory ? '' : previousSummaryLines(chapters, index, texts.noSummary);
  return [
    texts.opening,
    '',
    texts.evaluate(options.shortStory),
    texts.direction(options.direction === 'fanfic'),
    options.direction === 'fanfic' ? texts.fanficLine : '',
    options.shortStory ? texts.shortStoryLine : '',
    '',
    texts.previousHeader,
    previous || texts.noPrevious,
    '',
    texts.currentHeader(options.shortStory, chapter.title),
    whole ? texts.wholeNote : texts.excerptNote,
    excerpt,
    '',
    texts.scoringHeader,
    ...dimensions.map((name, position) => texts.scoringLine(position + 1, name)),
    '',
    texts.platformHeader,
    ...platforms.map((platform) => `- ${platform.name}: ${platform.criterion}`),
    '',
    texts.jsonOnly,
    reviewTemplate(dimensions, platforms),
  ].join('\n');
}

const textOf = (value: unknown): string | null => (typeof value === 'string' && value.trim() !== '' ? value.trim() : null);
const objectsIn = (value: unknown): Record<string, unknown>[] =>
  (Array.isArray(value) ? value : []).map((item) => (isPlainObject(item) ? item : {}));

/**
 * The platform fits in the expected order: an element named exactly first, then one that holds the
 * name's first two characters, then the one at the same place; an element answers one platform only.
 */
function matchPlatforms(expected: readonly string[], returned: Record<string, unknown>[]): (Record<string, unknown> | null)[] {
  const used = new Set<number>();
  const nameOf = (element: Record<string, unknown>) => (textOf(element.platform) ?? '').toLowerCase();
  const take = (index: number) => {
    used.add(index);
    return returned[index]!;
  };
  const matched: (Record<string, unknown> | null)[] = expected.map((name) => {
    const index = returned.findIndex((element, position) => !used.has(position) && nameOf(element) === name.toLowerCase());
    return index === -1 ? null : take(index);
  });
  expected.forEach((name, position) => {
    if (matched[position]) return;
    const head = [...name.toLowerCase()].slice(0, 2).join('');
    const index = returned.findIndex((element, at) => !used.has(at) && nameOf(element) !== '' && nameOf(element).includes(head));
    if (index !== -1) matched[position] = take(index);
  });
  expected.forEach((_name, position) => {
    if (!matched[position] && position < returned.length && !used.has(position)) matched[position] = take(position);
  });
  return matched;
}

export function parseChapterReview(reply: unknown, content: string, options: ReviewOptions): ChapterReview {
  const text = removeFences(typeof reply === 'string' ? reply : '');
  const start = text.indexOf('{');
  const end = text.lastIndexOf('}');
  if (start === -1 || end <= start) throw new Error(reviewText.incomplete());
  let parsed: unknown;
  try {
    parsed = JSON.parse(text.slice(start, end + 1));
  } catch {
    throw new Error(reviewText.unparsable());
  }
  const answer = isPlainObject(parsed) ? parsed : {};
  const { dimensions: names, platforms } = reviewCriteria(options);

  const returnedDimensions = objectsIn(answer.dimensions);
  const dimensions: ReviewDimension[] = names.map((name, position) => {
    const element =
      returnedDimensions.find((item) => (textOf(item.name) ?? '').toLowerCase().includes(name.toLowerCase())) ?? returnedDimensions[position] ?? {};
    return {
      name,
      score: clampScore(element.score, DIMENSION_MAX),
      maxScore: DIMENSION_MAX,
      comment: textOf(element.comment) ?? pickText('本项暂无具体点评。', 'No specific comment was returned for this category.'),
    };
  });

  const platformFits: PlatformFit[] = matchPlatforms(
    platforms.map((platform) => platform.name),
    objectsIn(answer.platformFits),
  ).map((element, position) => {
    const fit = element ?? {};
    const score = clampScore(fit.score);
    return {
      platform: platforms[position]!.name,
      score,
      fit: textOf(fit.fit) ?? fitLabel(score),
      reason: textOf(fit.reason) ?? pickText('本次点评没有返回具体适配理由。', 'No specific reason was returned for this platform fit.'),
      advice: textOf(fit.advice) ?? pickText('可根据平台读者偏好进一步调整节奏和钩子。', 'Consider adjusting pacing and hooks for the platform’s reader expectations.'),
    };
  });

  const improvements = objectsIn(answer.improvements)
    .slice(0, 3)
    .map((item, index) => ({
      title: textOf(item.title) ?? pickText(`优化建议 ${index + 1}`, `Revision ${index + 1}`),
      suggestion: textOf(item.suggestion) ?? pickText('请进一步具体化这一处。', 'Make this part more specific.'),
    }));
  const strengths = (Array.isArray(answer.strengths) ? answer.strengths : [])
    .map(textOf)
    .filter((item): item is string => item !== null)
    .slice(0, 3);
  const total = answer.totalScore;
  const totalMissing = total === undefined || total === null || total === false || total === 0 || total === '';
  return {
    totalScore: totalMissing ? dimensions.reduce((sum, dimension) => sum + dimension.score, 0) : clampScore(total),
    oneLine: textOf(answer.oneLine) ?? pickText('这一章已经建立了可继续发展的基础。', 'This chapter establishes a foundation the story can build on.'),
    dimensions,
    strengths,
    improvements,
    platformFits,
    nextStep: textOf(answer.nextStep) ?? pickText('先选择最重要的一条建议做一次小幅修订。', 'Choose the most important note and make one focused revision.'),
    contentSignature: computeContentSignature(content),
    createdAt: new Date().toISOString(),
  };
}

export async function requestChapterReview(
  chapters: readonly Chapter[],
  chapterId: string,
  options: ReviewOptions,
  signal?: AbortSignal,
): Promise<ChapterReview> {
  const index = chapters.findIndex((chapter) => chapter.id === chapterId);
  if (index === -1) throw new Error(reviewText.chapterMissing());
  const chapter = chapters[index]!;
  if (countWords(chapter.content, getInterfaceLanguage()) < REVIEW_MINIMUM_WORDS) throw new Error(reviewText.tooShort());
  const reply = await requestAi(buildChapterReviewPrompt(chapters, index, options), 'quality', 'general', signal);
  return parseChapterReview(reply, chapter.content, options);
}
