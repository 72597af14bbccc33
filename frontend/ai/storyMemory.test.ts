import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setCurrentLanguage } from '../i18n/language';
import { createChapterRecord } from '../model/constructors';
import type { Chapter } from '../model/records';
import { computeContentSignature } from '../model/text';
import { applyAiConfiguration } from './aiRequest';
import { AiProviderPresets } from '../model/aiConfiguration';
import { chapterExcerpt } from './prompts/chapterExcerpts';
import { buildStoryMemoryPrompt, generateStoryMemory, memoryRefreshDelay, memoryRefreshDue, parseStoryMemory, scheduleMemoryRefresh } from './storyMemory';
import { installBridge, removeBridge } from '../testing/fakeBridge';

const html = (text: string) => `<p>${text}</p>`;
const chapter = (id: string, title: string, summary: string, content = ''): Chapter => ({ ...createChapterRecord(title, 'n'), id, title, summary, content });
let prompts: string[] = [];
let reply: unknown = '';

beforeEach(() => {
  setCurrentLanguage('zh-CN');
  prompts = [];
  applyAiConfiguration(AiProviderPresets.ollama);
  const postMessage = async ({ args }: { args: { prompt: string } }) => {
    prompts.push(args.prompt);
    return JSON.stringify({ ok: true, value: reply });
  };
  installBridge(postMessage);
});
afterEach(() => {
  removeBridge();
  applyAiConfiguration(AiProviderPresets.deepseek);
  vi.useRealTimers();
});

describe('the story-memory prompt', () => {
  it('Chinese: the opening-chapter line, the title, the excerpt and the indented template', () => {
    expect(buildStoryMemoryPrompt([chapter('a', '第一章', '', html('雪夜。'))], 0)).toBe(
      [
        '你是一位严谨、温柔的中文小说故事编辑。请从已经写出的内容中提取事实，不要替作者虚构尚未发生的剧情。',
        '',
        '【前文摘要（最近5章）】',
        '这是开篇章节，暂无前文摘要。',
        '',
        '【当前章节：第一章】',
        '雪夜。',
        '',
        '请生成：',
        '1. 100字以内的本章摘要，写清人物与事件；',
        '2. 按当前章节实际叙事顺序排列的3至6个大纲节点；',
        '3. 人物事件卡：只记录本章中人物实际做了什么、发生了什么，以及它对关系或后续的影响。没有明确人物事件时可以返回空数组。',
        '',
        '只返回一个合法 JSON 对象，不要使用 Markdown 代码块，不要添加 JSON 以外的文字：',
        '{',
        '  "summary": "本章摘要",',
        '  "outline": [',
        '    {"title": "节点短标题", "detail": "该节点中实际发生的事"}',
        '  ],',
        '  "eventCards": [',
        '    {"character": "人物名", "event": "人物在本章的关键行动或遭遇", "type": "行动/冲突/发现/关系变化", "impact": "对人物关系或后续情节的影响"}',
        '  ]',
        '}',
      ].join('\n'),
    );
  });

  it('English: the five previous summaries of the seventh chapter and the one-line arrays', () => {
    setCurrentLanguage('en');
    const list = Array.from({ length: 7 }, (_, i) => chapter(`c${i + 1}`, `Ch ${i + 1}`, i === 2 ? '' : `s${i + 1}`, html('Snow.')));
    const prompt = buildStoryMemoryPrompt(list, 6);
    expect(prompt).toContain('[Previous summaries — up to 5 chapters]\nCh 2: s2\nCh 3: No summary yet\nCh 4: s4\nCh 5: s5\nCh 6: s6\n\n[Current chapter: Ch 7]\nSnow.\n\nGenerate:\n');
    expect(prompt.startsWith('You are a careful, supportive fiction story editor.')).toBe(true);
    expect(prompt.endsWith(
      '{\n  "summary": "chapter summary",\n  "outline": [{"title": "short beat title", "detail": "what actually happens in this beat"}],\n' +
        '  "eventCards": [{"character": "character name", "event": "key action or experience", "type": "Action/Conflict/Discovery/Relationship change", "impact": "effect on relationships or later events"}]\n}',
    )).toBe(true);
  });

  it('sends 12000 units whole and 12001 as both ends around the marker', () => {
    expect(chapterExcerpt('字'.repeat(12000), 'M')).toBe('字'.repeat(12000));
    expect(chapterExcerpt(`${'头'.repeat(6000)}中${'尾'.repeat(6000)}`, 'M')).toBe(`${'头'.repeat(6000)}\n\nM\n\n${'尾'.repeat(6000)}`);
  });
});

describe('parseStoryMemory', () => {
  const content = html('雪夜里他们相遇。');
  it('reads a fenced reply, cuts to six beats and eight cards, fills defaults and cuts the summary to 120', () => {
    const memory = parseStoryMemory(
      '```json\n' +
        JSON.stringify({
          summary: '摘'.repeat(150),
          outline: ['bare', { title: ' 相遇 ', detail: 5 }, ...Array.from({ length: 6 }, (_, i) => ({ title: `t${i}`, detail: 'd' }))],
          eventCards: [{ character: '林', event: '离家', type: '行动', impact: '  ' }, ...Array.from({ length: 9 }, () => ({}))],
        }) +
        '\n```',
      content,
    );
    expect(memory.summary).toBe('摘'.repeat(120));
    expect(memory.outline).toHaveLength(6);
    expect(memory.outline.slice(0, 2)).toEqual([
      { title: '情节节点 1', detail: '本节点暂无细节。' },
      { title: '相遇', detail: '本节点暂无细节。' },
    ]);
    expect(memory.eventCards).toHaveLength(8);
    expect(memory.eventCards[0]).toEqual({ character: '林', event: '离家', type: '行动', impact: '可能影响后续情节。' });
    expect(memory.eventCards[1]).toEqual({ character: '未命名人物', event: '本章发生了一件重要的事。', type: '事件', impact: '可能影响后续情节。' });
    expect(memory.analysisSignature).toBe(computeContentSignature(content));
  });

  const failures: [string, unknown, string][] = [
    ['no JSON object', '只是一段话', 'AI 故事脉络格式不完整，请重新生成。'],
    ['the braces inverted', '} {', 'AI 故事脉络格式不完整，请重新生成。'],
    ['JSON that does not parse', '{"summary": }', 'AI 故事脉络解析失败，请重新生成。'],
    ['an empty outline with cards', '{"summary":"s","outline":[],"eventCards":[{"character":"林"}]}', 'AI 没有生成有效的章节大纲，请重新生成。'],
    ['an array around an object without beats', '[{"title":"x"}]', 'AI 没有生成有效的章节大纲，请重新生成。'],
    ['not a text', null, 'AI 故事脉络格式不完整，请重新生成。'],
  ];
  it.each(failures)('fails on %s', (_name, text, message) => {
    expect(() => parseStoryMemory(text, content)).toThrow(message);
  });

  it('keeps the chapter\'s summary when the reply has none, and otherwise says none was made', () => {
    const reply = '{"outline":[{"title":"a","detail":"b"}]}';
    expect(parseStoryMemory(reply, content, ' 旧摘要 ').summary).toBe('旧摘要');
    expect(parseStoryMemory(reply, content).summary).toBe('本章摘要暂未生成。');
  });
});

describe('generateStoryMemory', () => {
  it('refuses an unknown chapter and one under 100 words without a request, and asks at the automatic tier', async () => {
    const short = chapter('s', '短', '', html('字'.repeat(99)));
    const enough = chapter('e', '长', '', html('字'.repeat(100)));
    await expect(generateStoryMemory([short], 'x')).rejects.toThrow('没有找到当前章节。');
    await expect(generateStoryMemory([short], 's')).rejects.toThrow('写满100字后再生成故事脉络。');
    expect(prompts).toEqual([]);
    reply = '{"summary":"相遇","outline":[{"title":"a","detail":"b"}],"eventCards":[]}';
    await expect(generateStoryMemory([short, enough], 'e')).resolves.toMatchObject({ summary: '相遇', eventCards: [] });
    expect(prompts[0]).toContain('【前文摘要（最近5章）】\n短: 暂无摘要\n');
  });
});

describe('the background refresh', () => {
  const now = Date.parse('2024-06-01T12:00:00.000Z');
  const remembered = (text: string, minutesAgo: number) => ({
    content: html(text),
    analysisSignature: computeContentSignature(html(text)),
    analysisUpdatedAt: new Date(now - minutesAgo * 60000).toISOString(),
  });

  it('waits 8 s for a first memory or 200 changed characters, else until five minutes after the last one', () => {
    const base = '字'.repeat(300);
    expect(memoryRefreshDelay({ content: html(base), analysisSignature: '', analysisUpdatedAt: null }, now)).toBe(8000);
    expect(memoryRefreshDelay({ ...remembered(base, 1), content: html(base + '字'.repeat(250)) }, now)).toBe(8000);
    expect(memoryRefreshDelay({ ...remembered(base, 2), content: html(base + '字'.repeat(20)) }, now)).toBe(180000);
    expect(memoryRefreshDelay({ ...remembered(base, 10), content: html(base + '多') }, now)).toBe(8000);
    expect(memoryRefreshDelay(remembered(base, 1), now)).toBeNull();
    expect(memoryRefreshDelay({ content: html('字'.repeat(99)), analysisSignature: '', analysisUpdatedAt: null }, now)).toBeNull();
    expect(memoryRefreshDue({ ...remembered(base, 2), content: html(base + '字'.repeat(20)) }, now)).toBe(false);
    expect(memoryRefreshDue({ ...remembered(base, 6), content: html(base + '字'.repeat(20)) }, now)).toBe(true);
  });

  it('keeps one timer per chapter and refreshes only a chapter still due when it fires', async () => {
    vi.useFakeTimers();
    const timers = new Map<string, ReturnType<typeof setTimeout>>();
    const refreshChapterMemory = vi.fn(async () => undefined);
    let stored: Chapter | undefined = chapter('c', '章', '', html('字'.repeat(150)));
    const context = { timers, findChapter: () => stored, refreshChapterMemory };
    scheduleMemoryRefresh(stored, context);
    scheduleMemoryRefresh(stored, context);
    expect(timers.size).toBe(1);
    await vi.advanceTimersByTimeAsync(7999);
    expect(refreshChapterMemory).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(refreshChapterMemory).toHaveBeenCalledTimes(1);
    expect(timers.size).toBe(0);

    scheduleMemoryRefresh(stored, context);
    stored = undefined;
    await vi.advanceTimersByTimeAsync(8000);
    expect(refreshChapterMemory).toHaveBeenCalledTimes(1);
  });
});
