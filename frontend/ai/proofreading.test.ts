import { describe, expect, it } from 'vitest';
import { buildProofreadingPrompt, parseProofreadingReply } from './proofreading';

describe('buildProofreadingPrompt', () => {
  it('Chinese: numbered paragraphs keep their line breaks, the terms joined by 、', () => {
    expect(buildProofreadingPrompt(['他以经走了。', '第一行\n第二行'], ['林枫', '青云宗'], 'zh-CN')).toBe(
      [
        '你是一位谨慎的小说校对编辑。只检查错别字、同音误字、明显用词错误和确定性的标点错误，不润色、不改写、不改变剧情。',
        '',
        '本书人物名和专有词（绝对不要提示）：林枫、青云宗',
        '',
        '只返回以下 JSON，不要添加解释或 Markdown：',
        '{"issues":[{"paragraph":1,"original":"段落中的连续原文","suggestion":"建议替换文字","reason":"简短原因","confidence":"high|medium"}]}',
        '',
        '要求：',
        '- original 必须是对应编号段落中完全一致、连续存在的原文。',
        '- 只报告确定或高度可疑的问题，不报告个人风格偏好。',
        '- 只做最小范围修改，保留作者语气。',
        '- 没有问题时返回 {"issues":[]}。',
        '- 最多返回 80 项。',
        '',
        '待检查正文：',
        '<P1>他以经走了。</P1>',
        '<P2>第一行\n第二行</P2>',
      ].join('\n'),
    );
  });

  it('English: "(none)" without terms', () => {
    const prompt = buildProofreadingPrompt(['Teh end.'], [], 'en');
    expect(prompt.split('\n').slice(0, 6)).toEqual([
      'You are a careful fiction proofreader. Find spelling, wrong-word, homophone, and clearly incorrect punctuation issues only. Do not rewrite, polish, or change the story.',
      '',
      'Protected character names and invented terms (never flag these): (none)',
      '',
      'Return JSON only:',
      '{"issues":[{"paragraph":1,"original":"exact substring","suggestion":"replacement","reason":"short reason","confidence":"high|medium"}]}',
    ]);
    expect(prompt).toContain("- Keep each replacement minimal and preserve the author's voice.\n- Return {\"issues\":[]} when there are no issues.\n- At most 80 issues.\n\nText:\n<P1>Teh end.</P1>");
  });
});

describe('parseProofreadingReply', () => {
  const issue = (extra: Record<string, unknown>) => ({ paragraph: 1, original: '以经', suggestion: '已经', ...extra });

  it('reads a fenced reply, keeps valid elements only and fills the reason and confidence', () => {
    const reply = '```json\n' + JSON.stringify({
      issues: [
        issue({ reason: ' 同音误字 ', confidence: 'high' }),
        issue({ paragraph: 0 }),
        issue({ paragraph: '2.5' }),
        issue({ paragraph: '3', confidence: 'HIGH' }),
        issue({ paragraph: undefined }),
        issue({ paragraph: '' }),
        issue({ suggestion: '以经' }),
        issue({ original: '  ' }),
        issue({ original: 5 }),
        'bare',
        null,
        issue({ original: '长'.repeat(121) }),
        issue({ suggestion: '长'.repeat(121) }),
      ],
    }) + '\n```';
    expect(parseProofreadingReply(reply)).toEqual([
      { paragraph: 1, original: '以经', suggestion: '已经', reason: '同音误字', confidence: 'high', source: 'ai' },
      { paragraph: 3, original: '以经', suggestion: '已经', reason: '结合上下文发现可能的错别字', confidence: 'medium', source: 'ai' },
    ]);
  });

  it('keeps at most the first 80 elements, and answers nothing for an object without a list', () => {
    const reply = JSON.stringify({ issues: Array.from({ length: 100 }, (_, index) => issue({ paragraph: index + 1 })) });
    expect(parseProofreadingReply(reply)).toHaveLength(80);
    expect(parseProofreadingReply('{"issues": "none"}')).toEqual([]);
    expect(parseProofreadingReply('[{"issues": []}]')).toEqual([]);
  });

  const failures: [string, unknown, string][] = [
    ['prose', '没有发现问题', 'AI 校对结果格式不正确，请重新检查。'],
    ['inverted braces', '} {', 'AI 校对结果格式不正确，请重新检查。'],
    ['broken JSON', '{"issues": [}', 'AI 校对结果无法读取，请重新检查。'],
    ['not a text', undefined, 'AI 校对结果格式不正确，请重新检查。'],
  ];
  it.each(failures)('fails on %s', (_name, reply, message) => {
    expect(() => parseProofreadingReply(reply)).toThrow(message);
  });
});
