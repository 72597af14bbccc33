// The canned AI replies: each kind of prompt the app sends gets a reply of the shape its reader
// expects, in the prompt's language, and the fake-ai markers give the malformed variants.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { cannedReply } from '../lib/cannedAi.mjs';

// Prompts shaped like the app's: the distinguishing lines, the context they carry, the templates.
const memoryPrompt = (chapterText = '林晚推开旧书店的门。') => [
  '你是一位严谨、温柔的中文小说故事编辑。请从已经写出的内容中提取事实，不要替作者虚构尚未发生的剧情。', '',
  '【前文摘要（最近5章）】', '这是开篇章节，暂无前文摘要。', '', '【当前章节：雨夜】', chapterText, '', '请生成：', '',
  '只返回一个合法 JSON 对象，不要使用 Markdown 代码块，不要添加 JSON 以外的文字：',
  '{\n  "summary": "本章摘要",\n  "outline": [\n    {\n      "title": "节点短标题",\n      "detail": "该节点中实际发生的事"\n    }\n  ],\n  "eventCards": [\n    {\n      "character": "人物名"\n    }\n  ]\n}',
].join('\n');

const reviewPrompt = (en) => (en
  ? ['You are a warm but rigorous senior fiction editor familiar with digital fiction platforms.', '', '[Current chapter: Rain]', 'The text.', '',
    '[Scoring — 20 points each]', '1. Plot Progression', '2. Characterization', '3. Prose and Flow', '4. Reader Hook', '5. Chapter Completeness', '',
    '[Platform fit]', '- Wattpad: accessible voice', '- Royal Road: clear genre promise', '- Inkitt: reader accessibility', '- Tapas: mobile-friendly pacing', '- Webnovel: frequent conflict', '',
    'Return one valid JSON object only.', '{\n  "totalScore": "integer from 0 to 100",\n  "platformFits": []\n}']
  : ['你是一位温柔、严格、熟悉中文网络文学与数字阅读平台的资深编辑。', '', '【当前章节：雨夜】', '正文。', '',
    '【评分标准】', '1. 剧情推进：20分', '2. 人物塑造：20分', '3. 文笔流畅：20分', '4. 阅读钩子：20分', '5. 章节完成度：20分', '',
    '【平台适配】', '- 起点中文网: 类型明确', '- 晋江文学城: 人物关系', '- 长佩文学: 人物关系张力', '- 番茄小说: 进入情节速度', '- 七猫小说: 类型化表达', '- 豆瓣阅读: 文学质感', '',
    '只返回一个合法 JSON 对象。平台名称必须与下方完全一致：', '{\n  "totalScore": "0到100的整数",\n  "platformFits": []\n}']).join('\n');

const proofreadingPrompt = (paragraphs) => [
  '你是一位谨慎的小说校对编辑。', '', '本书人物名和专有词（绝对不要提示）：林晚', '', '只返回以下 JSON，不要添加解释或 Markdown：',
  '{"issues":[{"paragraph":1,"original":"段落中的连续原文","suggestion":"建议替换文字","reason":"简短原因","confidence":"high|medium"}]}', '',
  '待检查正文：', ...paragraphs.map((text, i) => `<P${i + 1}>${text}</P${i + 1}>`),
].join('\n');

const draftPrompt = (kinds) => {
  const example = {
    answer: '给作者看的自然语言建议',
    draft: {
      outline: kinds.includes('outline') ? [{ title: 'Short beat title', detail: 'Story beat details' }] : [],
      characters: kinds.includes('characters') ? [{ name: 'Character name', role: '' }] : [],
      plotCards: kinds.includes('plotCards') ? [{ title: 'Short plot-card title', detail: 'What should be written', completed: false }] : [],
    },
  };
  return `请使用中文回答，除非作者明确要求其他语言。\n\n【用户请求】\n请根据已有内容，给我三个可以继续发展的剧情方向。\n\n请只返回一个合法 JSON 对象，严格使用下面的结构。\n${JSON.stringify(example)}`;
};

const selectionPrompt = (en, selected) => (en
  ? `You are an English-language fiction editor.\n\n[Editing instruction]\nPolish.\n\n[Selected text]\n${selected}\n\n[Output rules]\n- Output only the revised prose`
  : `你是中文小说文字编辑。\n\n【编辑要求】\n润色。\n\n【选中文本】\n${selected}\n\n【输出规则】\n- 只输出修改后的正文`);

const titlePrompt = '请为这部小说起 6 个有辨识度、适合正式发布的名字。只返回一行合法的 JSON 字符串数组，例如：["月下港湾","纸灯笼"]。不要 Markdown、序号或解释。\n当前暂定名：未命名小说';
const characterPrompt = '请根据这张人物卡，为人物起 6 个贴合设定、有辨识度的名字，并避开已有名字。\n作品：长夜\n已有名字：谢朝露、江暮雪';
const searchPrompt = (archive) => `你是严谨的中文小说剧情检索员。\n\n【整部小说剧情档案（按章节顺序）】\n${archive}\n\n【作者要查的问题】\n信去了哪里？`;

describe('reply kinds', () => {
  test('each prompt gets the reply its reader expects', () => {
    /** @type {Array<[string, string, (text: string) => void]>} prompt, reply kind, check of the text */
    const rows = [
      ['这是 API 连接测试。请只回复：连接成功。', 'connection-test', (t) => assert.equal(t, '连接成功。')],
      ['This is an API connection test. Reply only: Connected.', 'connection-test', (t) => assert.equal(t, 'Connected.')],
      [memoryPrompt(), 'story-memory', (t) => {
        const memory = JSON.parse(t);
        assert.match(memory.summary, /^雨夜：/);
        assert.ok(memory.summary.length <= 120);
        assert.deepEqual([memory.outline.length, memory.eventCards.length], [3, 2]);
        assert.ok(memory.eventCards.every((card) => ['character', 'event', 'type', 'impact'].every((key) => card[key].trim() !== '')));
      }],
      [reviewPrompt(false), 'chapter-review', (t) => {
        const review = JSON.parse(t);
        assert.deepEqual(review.dimensions.map((d) => d.name), ['剧情推进', '人物塑造', '文笔流畅', '阅读钩子', '章节完成度']);
        assert.deepEqual(review.platformFits.map((p) => p.platform), ['起点中文网', '晋江文学城', '长佩文学', '番茄小说', '七猫小说', '豆瓣阅读']);
        assert.equal(review.totalScore, review.dimensions.reduce((sum, d) => sum + d.score, 0));
      }],
      [reviewPrompt(true), 'chapter-review', (t) => {
        const review = JSON.parse(t);
        assert.equal(review.dimensions[4].name, 'Chapter Completeness');
        assert.deepEqual(review.platformFits.map((p) => [p.platform, p.fit]).slice(0, 2), [['Wattpad', 'Excellent fit'], ['Royal Road', 'Good fit']]);
      }],
      [proofreadingPrompt(['他以经走了。', '没有问题。', '再接再励，在次出发。']), 'proofreading', (t) => {
        assert.deepEqual(JSON.parse(t).issues.map((i) => [i.paragraph, i.original, i.suggestion, i.confidence]), [
          [1, '以经', '已经', 'high'], [3, '在次', '再次', 'high'], [3, '再接再励', '再接再厉', 'high'],
        ]);
      }],
      [proofreadingPrompt(['干净的段落。']), 'proofreading', (t) => assert.equal(t, '{"issues":[]}')],
      [titlePrompt, 'title-names', (t) => assert.deepEqual(JSON.parse(t), ['月下港湾', '纸灯笼', '长夜信笺', '雾中灯塔', '旧城来信', '星河渡口'])],
      [characterPrompt, 'character-names', (t) => {
        const names = JSON.parse(t);
        assert.equal(names.length, 6);
        assert.ok(!names.includes('谢朝露') && !names.includes('江暮雪'));
      }],
      [searchPrompt('【1. 雨夜】\n摘要：林晚收到信。\n\n【2. 城南】\n摘要：她去了城南。'), 'story-search', (t) => assert.match(t, /《雨夜》/)],
      [searchPrompt('当前小说还没有可检索的内容。'), 'story-search', (t) => assert.match(t, /^现有剧情档案中没有明确写到/)],
      [draftPrompt(['plotCards']), 'assistant-draft', (t) => {
        const { answer, draft } = JSON.parse(t);
        assert.ok(answer.trim() !== '');
        assert.deepEqual([draft.outline.length, draft.characters.length, draft.plotCards.length], [0, 0, 2]);
        assert.ok(draft.plotCards.every((card) => card.completed === false));
      }],
      [draftPrompt(['outline', 'characters']), 'assistant-draft', (t) => {
        const { draft } = JSON.parse(t);
        assert.deepEqual([draft.outline.length, draft.characters.length, draft.plotCards.length], [2, 1, 0]);
      }],
      [selectionPrompt(false, '雨下了一夜。\n\n她没有睡。'), 'selection-edit', (t) => assert.equal(t, '雨下了一夜。\n\n她没有睡。（润色版）')],
      [selectionPrompt(true, 'It rained all night.'), 'selection-edit', (t) => assert.equal(t, 'It rained all night. (polished)')],
      ['请使用中文回答。\n\n【用户请求】\n请沿用现有语气续写一小段。', 'chat', (t) => assert.match(t, /^夜色渐深/)],
      ['You are a thoughtful fiction-writing assistant.\n\n[Writer request]\nWhat next?', 'chat', (t) => assert.match(t, /^Assistant suggestion/)],
    ];
    for (const [prompt, kind, check] of rows) {
      const reply = cannedReply(prompt);
      assert.deepEqual([reply.kind, reply.variant], [kind, null], prompt.slice(0, 40));
      check(reply.text);
    }
  });
});

describe('variants', () => {
  // What the app's readers do first: drop fences, take the span from the first "{" to the last "}".
  const braceSpan = (text) => {
    const cleaned = text.replace(/```json/gi, '').replace(/```/g, '').trim();
    const start = cleaned.indexOf('{');
    const end = cleaned.lastIndexOf('}');
    return start < 0 || end <= start ? null : cleaned.slice(start, end + 1);
  };

  test('the marker in the prompt changes the form or the content of the reply', () => {
    const withMarker = (variant) => cannedReply(memoryPrompt(`林晚推开门。fake-ai:${variant}`));
    /** @type {Array<[string, (text: string) => void]>} */
    const rows = [
      ['fenced', (t) => { assert.match(t, /^```json\n/); assert.equal(JSON.parse(braceSpan(t)).outline.length, 3); }],
      ['chatter', (t) => { assert.throws(() => JSON.parse(t)); assert.equal(JSON.parse(braceSpan(t)).outline.length, 3); }],
      ['no-json', (t) => assert.equal(braceSpan(t), null)],
      ['broken-json', (t) => assert.throws(() => JSON.parse(braceSpan(t)))],
      ['empty', (t) => assert.equal(t, '')],
      ['overflow', (t) => assert.deepEqual([JSON.parse(t).outline.length, JSON.parse(t).eventCards.length], [7, 9])],
      ['empty-outline', (t) => assert.deepEqual([JSON.parse(t).outline.length, JSON.parse(t).eventCards.length], [0, 2])],
      ['sparse', (t) => { const memory = JSON.parse(t); assert.equal(typeof memory.outline[0], 'string'); assert.equal(memory.summary.length, 150); }],
    ];
    for (const [variant, check] of rows) {
      const reply = withMarker(variant);
      assert.deepEqual([reply.kind, reply.variant], ['story-memory', variant]);
      check(reply.text);
    }
  });

  test('overflowing and sparse forms of the other kinds', () => {
    const marked = (prompt, variant) => cannedReply(`${prompt}\nfake-ai:${variant}`).text;
    assert.equal(JSON.parse(marked(proofreadingPrompt(['以经']), 'overflow')).issues.length, 100);
    assert.equal(JSON.parse(marked(reviewPrompt(false), 'overflow')).totalScore, 130);
    const names = JSON.parse(marked(titlePrompt, 'overflow'));
    assert.equal(names.length, 9);
    assert.equal(new Set(names).size, 8);
    assert.match(marked(titlePrompt, 'sparse'), /^1\. 书名：《月下港湾》\n/);
    const sparseDraft = JSON.parse(marked(draftPrompt(['outline', 'plotCards']), 'sparse'));
    assert.equal(sparseDraft.answer.trim(), '');
    assert.equal(sparseDraft.draft.outline[0].title, '');
    assert.ok(sparseDraft.draft.plotCards.every((card) => card.completed === 'true'));
    assert.match(marked(selectionPrompt(false, '一句话。'), 'fenced'), /^```text\n一句话。（润色版）\n```$/);
  });
});
