// The chapter review dialog's texts, in the interface language at the moment they are shown.
import { pickText } from '../../i18n/language';

export const reviewDialogText = {
  title: (short: boolean) => (short ? pickText('短篇点评与平台适配', 'Short-story review & platform fit') : pickText('AI 章节评分', 'AI Chapter Review')),
  subtitle: (short: boolean, title: string, count: number) =>
    short ? pickText(`完整短篇 · ${count} 字`, `Complete manuscript · ${count} words`) : pickText(`${title} · ${count} 字`, `${title} · ${count} words`),
  close: () => pickText('关闭章节评分', 'Close chapter review'),
  directionTitle: () => pickText('选择平台方向', 'Review direction'),
  directionHintShown: () => pickText('切换后需要重新评分，旧点评不会被自动覆盖。', 'This choice applies when you run the review again.'),
  directionHint: () => pickText('编辑评分标准不变，只切换平台适配维度。', 'The score stays editorial; only the platform-fit criteria change.'),
  original: () => pickText('原创平台', 'Original fiction'),
  fanfic: () => pickText('同人平台', 'Fanfiction'),
  readyTitle: (short: boolean) => (short ? pickText('让 AI 读完整篇短篇', 'Let AI read the whole short story') : pickText('这一章写完了吗？', 'Is this chapter ready for a review?')),
  readyDescription: (short: boolean) =>
    short
      ? pickText('会从整体结构、人物弧光、文笔、结尾力度和不同平台适配度给出点评。', 'It will assess overall structure, character arc, prose, ending impact, and fit for different publishing platforms.')
      : pickText(
          'AI 会给出五项百分制总评、具体修改建议，并分析在多个原创或同人平台的内容风格适配度。',
          'AI gives a five-part score, concrete revision notes, and an assessment of the chapter’s fit for original-fiction or fanfiction platforms.',
        ),
  start: (short: boolean) => (short ? pickText('点评这篇短篇', 'Review this short story') : pickText('开始评分', 'Start review')),
  tooShort: () => pickText('至少写满100字，点评才会更有参考价值。', 'Write at least 100 words for a useful review.'),
  reviewing: () => pickText('编辑老师正在认真读这一章…', 'Your editor is reading this chapter carefully…'),
  reviewingDetail: () => pickText('正在分析剧情、人物、文笔和平台适配度', 'Reviewing plot, character, prose, hooks, and platform fit'),
  readOnly: () => pickText('你正在查看只读的历史点评；当前点评与章节内容都不会被改动。', 'You are viewing a read-only earlier review. The current review and chapter are unchanged.'),
  backToCurrent: () => pickText('返回当前点评', 'Back to current'),
  again: () => pickText('重新评分', 'Review again'),
  cancel: () => pickText('取消评分', 'Cancel review'),
  versions: () => pickText('点评版本', 'Review version'),
  current: () => pickText('当前点评', 'Current review'),
  history: () => pickText('历史', 'History'),
  stale: () => pickText('本章在上次评分后有过修改，当前结果对应旧版本，建议重新评分。', 'This chapter has changed since the last review. The current result belongs to an older version.'),
  totalLabel: () => pickText('章节总分 / 100', 'Chapter score / 100'),
  summary: () => pickText('编辑总评', 'Editor summary'),
  nextStep: () => pickText('下一步：', 'Next step: '),
  dimensions: () => pickText('五项评分', 'Five-part score'),
  strengths: () => pickText('这一章的亮点', 'What works well'),
  noStrengths: () => pickText('已经完成了一章，这本身就是很好的进展。', 'Finishing a chapter is meaningful progress in itself.'),
  improvements: () => pickText('优先修改建议', 'Priority revisions'),
  platforms: () => pickText('小说平台适配度', 'Fiction platform fit'),
  fanficDisclaimer: () => pickText('仅评估内容适配；发布前请自行确认原作权利、平台规则、标签及内容预警。', 'Fit only; confirm source-work rights, platform rules, tags, and warnings before publishing.'),
  disclaimer: () => pickText('根据内容风格和常见读者预期评估，不代表平台官方判断。', 'Based on common reader expectations and content style, not an official platform decision.'),
  adaptation: () => pickText('适配建议：', 'Adaptation note: '),
  generated: (time: string) =>
    pickText(`评分生成于 ${time}，仅供创作参考，不代表签约、推荐或收益承诺。`, `Generated ${time} for creative guidance only. It does not promise acceptance, promotion, or earnings.`),
};
