// Canned AI replies for end-to-end runs, shared by the loopback AI provider and the cloud
// service's AI route. The reply is chosen by the words that tell the app's prompts apart (story
// memory, chapter review, proofreading, names, story search, assistant drafts, selection edits,
// chat), in the prompt's language. A marker "fake-ai:<variant>" anywhere in the prompt (for
// example in the chapter text) asks for a malformed or unusual variant of the same reply.

export const VARIANTS = ['fenced', 'chatter', 'no-json', 'broken-json', 'empty', 'overflow', 'sparse', 'empty-outline'];

const VARIANT_MARKER = /fake-ai:([a-z-]+)/;

/** Answers { kind, variant, text } for one prompt. */
export function cannedReply(prompt) {
  const text = String(prompt ?? '');
  const variant = VARIANTS.find((name) => name === VARIANT_MARKER.exec(text)?.[1]) ?? null;
  const en = /^[A-Za-z]/.test(text.trimStart());
  const reply = REPLIES.find((candidate) => candidate.test(text));
  return { kind: reply.kind, variant, text: reply.make(text, { en, variant }) };
}

/** @typedef {{ en: boolean, variant: string | null }} ReplyOptions */
/** @type {Array<{ kind: string, test: (prompt: string) => boolean, make: (prompt: string, options: ReplyOptions) => string }>} */
const REPLIES = [
  {
    kind: 'connection-test',
    test: (p) => p.includes('这是 API 连接测试') || p.includes('This is an API connection test'),
    make: (p, { en }) => (en ? 'Connected.' : '连接成功。'),
  },
  { kind: 'proofreading', test: (p) => p.includes('{"issues":['), make: proofreading },
  { kind: 'chapter-review', test: (p) => p.includes('"platformFits"'), make: chapterReview },
  { kind: 'story-memory', test: (p) => p.includes('"eventCards"'), make: storyMemory },
  {
    kind: 'title-names',
    test: (p) => p.includes('起 6 个有辨识度') || p.includes('Suggest 6 distinctive, publishable titles'),
    make: (p, options) => nameList(p, options, options.en ? TITLES_EN : TITLES_ZH),
  },
  {
    kind: 'character-names',
    test: (p) => p.includes('为人物起 6 个') || p.includes('Suggest 6 fitting, memorable names'),
    make: (p, options) => nameList(p, options, options.en ? NAMES_EN : NAMES_ZH),
  },
  { kind: 'story-search', test: (p) => p.includes('剧情检索员') || p.includes('fiction continuity researcher'), make: storySearch },
  { kind: 'assistant-draft', test: (p) => p.includes('{"answer":'), make: assistantDraft },
  { kind: 'selection-edit', test: (p) => p.includes('【选中文本】') || p.includes('[Selected text]'), make: selectionEdit },
  { kind: 'chat', test: () => true, make: chat },
];

// How a JSON reply is written out for each variant that concerns its form.
function shapeJson(value, { en, variant }) {
  switch (variant) {
    case 'fenced':
      return `\`\`\`json\n${JSON.stringify(value, null, 2)}\n\`\`\``;
    case 'chatter':
      return en ? `Here is the result:\n${JSON.stringify(value)}\nHope this helps.` : `好的，下面是结果：\n${JSON.stringify(value)}\n希望对你有帮助。`;
    case 'no-json':
      return en ? 'Sorry, I could not organise a structured answer this time.' : '抱歉，这次没有整理出结构化的结果。';
    case 'broken-json':
      return `${JSON.stringify(value).slice(0, -1)},}`;
    case 'empty':
      return '';
    default:
      return JSON.stringify(value);
  }
}

function shapeProse(text, { variant }) {
  if (variant === 'empty') return '';
  if (variant === 'fenced') return `\`\`\`text\n${text}\n\`\`\``;
  return text;
}

const repeat = (count, make) => Array.from({ length: count }, (_, index) => make(index));

// Story memory

function storyMemory(prompt, options) {
  const { en, variant } = options;
  const title = (en ? /\[Current chapter: (.*)\]/ : /【当前章节：(.*)】/).exec(prompt)?.[1] ?? '';
  const beats = en
    ? [
      { title: 'A letter in the bookshop', detail: 'Lin Wan finds an unsigned letter tucked into an old book.' },
      { title: 'Questioning the owner', detail: 'The owner avoids her questions and says only that a regular left it.' },
      { title: 'The decision', detail: 'Lin Wan decides to follow the address on the letter the next morning.' },
    ]
    : [
      { title: '旧书店的信', detail: '林晚整理旧书时，发现一封夹在书页里的无名信。' },
      { title: '追问店主', detail: '店主含糊其辞，只说信是一位老顾客留下的。' },
      { title: '决定追查', detail: '林晚决定第二天按信上的地址去城南看看。' },
    ];
  const cards = en
    ? [
      { character: 'Lin Wan', event: 'Finds the unsigned letter and decides to trace its writer', type: 'Discovery', impact: 'Pulls her out of the bookshop and starts the main plot.' },
      { character: 'The owner', event: 'Hides where the letter came from', type: 'Conflict', impact: 'Foreshadows the owner’s own secret.' },
    ]
    : [
      { character: '林晚', event: '发现无名信并决定追查写信人', type: '发现', impact: '推动她离开书店，主线由此展开。' },
      { character: '店主', event: '隐瞒信件的来历', type: '冲突', impact: '为之后揭开店主的身份埋下伏笔。' },
    ];
  const summary = en ? `${title}: Lin Wan finds an unsigned letter and sets out to find its writer.` : `${title}：林晚在旧书店发现一封无名信，决定追查写信人。`;
  /** @type {Record<string, unknown>} A variant may answer a malformed shape on purpose. */
  let value = { summary, outline: beats, eventCards: cards };
  if (variant === 'overflow') {
    value = {
      summary,
      outline: repeat(7, (i) => ({ title: `${beats[i % 3].title} ${i + 1}`, detail: beats[i % 3].detail })),
      eventCards: repeat(9, (i) => ({ ...cards[i % 2], event: `${cards[i % 2].event} ${i + 1}` })),
    };
  } else if (variant === 'empty-outline') {
    value = { summary, outline: [], eventCards: cards };
  } else if (variant === 'sparse') {
    value = { summary: '长'.repeat(150), outline: ['只有一句话的节点', { title: '  ', detail: 5 }], eventCards: [{}, { character: '林晚' }] };
  }
  return shapeJson(value, options);
}

// Chapter review: the dimension and platform names are read back from the prompt, so that the
// reply names exactly what the prompt asked for.

function linesAfter(prompt, header) {
  const start = prompt.indexOf(header);
  if (start < 0) return [];
  const lines = prompt.slice(start + header.length).split('\n').slice(1);
  const end = lines.findIndex((line) => line.trim() === '');
  return end < 0 ? lines : lines.slice(0, end);
}

const fitLabel = (score, en) => {
  if (score >= 85) return en ? 'Excellent fit' : '非常适合';
  if (score >= 70) return en ? 'Good fit' : '比较适合';
  if (score >= 55) return en ? 'Moderate fit' : '一般';
  return en ? 'Needs adaptation' : '需要调整';
};

function chapterReview(prompt, options) {
  const { en, variant } = options;
  const dimensionNames = linesAfter(prompt, en ? '[Scoring — 20 points each]' : '【评分标准】')
    .map((line) => line.replace(/^\d+\.\s*/, '').replace(/：20分$/, ''));
  const platformNames = linesAfter(prompt, en ? '[Platform fit]' : '【平台适配】')
    .map((line) => line.replace(/^-\s*/, '').split(': ')[0]);
  const dimensionScores = [16, 15, 17, 14, 16];
  const platformScores = [86, 76, 71, 68, 59, 52];
  const dimensions = dimensionNames.map((name, i) => ({
    name,
    score: dimensionScores[i % 5],
    comment: en ? `${name}: clear and specific, with room to sharpen the middle.` : `${name}：整体清楚具体，中段还可以更紧凑。`,
  }));
  const platformFits = platformNames.map((platform, i) => ({
    platform,
    score: platformScores[i % 6],
    fit: fitLabel(platformScores[i % 6], en),
    reason: en ? `The pacing suits ${platform} readers.` : `节奏和题材比较贴近${platform}的读者。`,
    advice: en ? 'Put the hook earlier in the chapter.' : '把章末钩子再往前提一点。',
  }));
  /** @type {Record<string, unknown>} A variant may answer a malformed shape on purpose. */
  let value = {
    totalScore: dimensionScores.reduce((sum, score) => sum + score, 0),
    oneLine: en ? 'A steady chapter with a clear hook.' : '节奏稳定，钩子清楚的一章。',
    dimensions,
    strengths: en ? ['Vivid opening', 'Believable dialogue', 'A clear ending hook'] : ['开场画面感强', '对话自然可信', '章末钩子清楚'],
    improvements: en
      ? [{ title: 'Middle pacing', suggestion: 'Cut one of the two flashbacks.' }, { title: 'Motivation', suggestion: 'Show why she goes alone.' }]
      : [{ title: '中段节奏', suggestion: '删去两段回忆中的一段。' }, { title: '人物动机', suggestion: '交代她为什么独自前往。' }],
    platformFits,
    nextStep: en ? 'Tighten the middle scene first.' : '先把中段那场戏收紧。',
  };
  if (variant === 'overflow') {
    value = { ...value, totalScore: 130, dimensions: dimensions.map((d, i) => ({ ...d, score: i === 0 ? 25 : '17.6' })) };
  } else if (variant === 'sparse') {
    value = {
      totalScore: 0,
      dimensions: [...dimensions].reverse().map((d) => ({ ...d, name: `${d.name}（${d.score}分）` })),
      platformFits: platformFits.slice(0, 1).map((fit) => ({ ...fit, platform: fit.platform.slice(0, 2) })),
    };
  }
  return shapeJson(value, options);
}

// Proofreading: reports the well-known misspellings found in the numbered paragraphs.

const TYPOS = [
  ['以经', '已经'], ['在次', '再次'], ['即然', '既然'], ['迫不急待', '迫不及待'], ['一愁莫展', '一筹莫展'],
  ['再接再励', '再接再厉'], ['按步就班', '按部就班'], ['teh', 'the'], ['recieve', 'receive'], ['seperate', 'separate'],
];

function proofreading(prompt, options) {
  const { en, variant } = options;
  const issues = [];
  for (const match of prompt.matchAll(/<P(\d+)>([\s\S]*?)<\/P\1>/g)) {
    const paragraph = Number(match[1]);
    for (const [original, suggestion] of TYPOS) {
      if (match[2].includes(original)) {
        issues.push({ paragraph, original, suggestion, reason: en ? 'Common misspelling' : '常见错别字', confidence: 'high' });
      }
    }
  }
  /** @type {Record<string, unknown>} A variant may answer a malformed shape on purpose. */
  let value = { issues };
  if (variant === 'overflow') {
    value = { issues: repeat(100, (i) => ({ ...(issues[i % Math.max(issues.length, 1)] ?? { paragraph: 1, original: '以经', suggestion: '已经' }), reason: `#${i + 1}`, confidence: 'medium' })) };
  } else if (variant === 'sparse') {
    value = {
      issues: [
        { paragraph: 0, original: '以经', suggestion: '已经' },
        { paragraph: '2.5', original: '以经', suggestion: '已经' },
        { original: '以经', suggestion: '已经' },
        'not an issue',
        { paragraph: '1', original: ' 以经 ', suggestion: '已经', reason: '', confidence: 'HIGH' },
        { paragraph: 1, original: '同样', suggestion: '同样' },
      ],
    };
  }
  return shapeJson(value, options);
}

// Names

const TITLES_ZH = ['月下港湾', '纸灯笼', '长夜信笺', '雾中灯塔', '旧城来信', '星河渡口', '南风知我', '晚来天欲雪'];
const TITLES_EN = ['Moonlit Harbor', 'Paper Lanterns', 'Letters at Dusk', 'The Quiet Lighthouse', 'Old Town Mail', 'River of Stars', 'South Wind', 'Snow Before Night'];
const NAMES_ZH = ['谢朝露', '江暮雪', '沈知秋', '顾长风', '林听雨', '苏砚', '陆星河', '温如许'];
const NAMES_EN = ['Ava Lin', 'Mira Chen', 'Rowan Hale', 'Iris Moore', 'Leo Grant', 'Nora Vale', 'Ezra Stone', 'June Park'];

function nameList(prompt, options, pool) {
  const { en, variant } = options;
  const existingLine = (en ? /^Existing names: (.*)$/m : /^已有名字：(.*)$/m).exec(prompt)?.[1] ?? '';
  const existing = new Set(existingLine.split('、').map((name) => name.trim()).filter(Boolean));
  const names = pool.filter((name) => !existing.has(name));
  if (variant === 'overflow') return JSON.stringify([...names.slice(0, 2), names[0], ...names.slice(2)]);
  if (variant === 'sparse') {
    const label = en ? 'Title' : '书名';
    return [`1. ${label}：《${names[0]}》`, `2) "${names[1]}"`, `- ${names[2]}，${names[3]}`, 'titles', '42'].join('\n');
  }
  return variant === 'fenced' ? `\`\`\`json\n${JSON.stringify(names.slice(0, 6))}\n\`\`\`` : shapeProse(JSON.stringify(names.slice(0, 6)), options);
}

// Story search: answers from the first chapter of the archive, naming its full title.

function storySearch(prompt, options) {
  const { en } = options;
  const entry = (en ? /^\[(\d+)\. (.*)\]$/m : /^【(\d+)\. (.*)】$/m).exec(prompt);
  if (!entry) {
    return shapeProse(en ? 'The current story archive does not state this clearly: it holds no chapters yet.' : '现有剧情档案中没有明确写到：档案里还没有任何章节资料。', options);
  }
  const title = entry[2];
  return shapeProse(en
    ? `This first comes up in “${title}”.\n\nChapter evidence:\n- ${title}: the archive records the event there.`
    : `这件事最早出现在《${title}》。\n\n章节依据：\n- ${title}：档案中记录了相关事件。`, options);
}

// Assistant replies with a draft: the example object at the end of the prompt says which lists to fill.

function requestedDraftKinds(prompt) {
  const start = prompt.lastIndexOf('{"answer":');
  const line = prompt.slice(start).split('\n')[0];
  try {
    const draft = JSON.parse(line).draft ?? {};
    return ['outline', 'characters', 'plotCards'].filter((kind) => Array.isArray(draft[kind]) && draft[kind].length > 0);
  } catch {
    return ['outline', 'characters', 'plotCards'];
  }
}

function draftItems(en) {
  return en
    ? {
      outline: [
        { title: 'Reunion in the rain', detail: 'Lin Wan meets her brother at the station; neither speaks first.' },
        { title: 'The other half', detail: 'He hands over the other half of the letter.' },
      ],
      characters: [{
        name: 'Shen Zhiqiu', role: 'Lin Wan’s old friend', age: '28', identity: 'Reporter', appearance: 'Short hair, always carries a camera',
        clothingStyle: 'Trench coat and canvas shoes', traits: 'Sharp, soft-hearted', motivation: 'Solve a ten-year-old case',
        relationships: 'Lin Wan’s former roommate', notes: '',
      }],
      plotCards: [
        { title: 'Stand-off at the station', detail: 'Force the first honest sentence out of them.', completed: false },
        { title: 'Where the letter came from', detail: 'Explain the letter and leave a hook.', completed: false },
      ],
    }
    : {
      outline: [
        { title: '雨夜重逢', detail: '林晚在车站重遇多年未见的哥哥，两人都没有先开口。' },
        { title: '另一半信', detail: '哥哥交出那封信的另一半，真相初露端倪。' },
      ],
      characters: [{
        name: '沈知秋', role: '林晚的旧友', age: '28', identity: '报社记者', appearance: '短发，常背着相机',
        clothingStyle: '风衣配帆布鞋', traits: '敏锐，嘴硬心软', motivation: '查清十年前的旧案', relationships: '与林晚曾是室友', notes: '',
      }],
      plotCards: [
        { title: '车站对峙', detail: '让兄妹在人群中对峙，逼出第一句真话。', completed: false },
        { title: '信件来历', detail: '交代信件的来历，为下一章留钩子。', completed: false },
      ],
    };
}

function assistantDraft(prompt, options) {
  const { en, variant } = options;
  const kinds = requestedDraftKinds(prompt);
  const items = draftItems(en);
  const draft = { outline: [], characters: [], plotCards: [] };
  for (const kind of kinds) {
    const limit = { outline: 20, characters: 10, plotCards: 20 }[kind];
    draft[kind] = variant === 'overflow' ? repeat(limit, (i) => ({ ...items[kind][i % items[kind].length] })) : items[kind];
  }
  let answer = en
    ? 'Here are a few directions you can adopt: let them meet in the rain, then let the letter move the truth forward.'
    : '这里有几个可以直接采用的方向：先让人物在雨夜重逢，再用那封信推动真相。';
  if (variant === 'sparse') {
    answer = '   ';
    draft.outline = draft.outline.length ? [{ title: '', detail: '没有标题的节点' }, ...draft.outline] : [];
    draft.characters = draft.characters.length ? [{ name: ' ', role: '无名人物' }, ...draft.characters] : [];
    draft.plotCards = draft.plotCards.map((card) => ({ ...card, completed: 'true' }));
  }
  return shapeJson({ answer, draft }, options);
}

// Selection edits and chat: prose.

function selectionEdit(prompt, options) {
  const { en } = options;
  const pattern = en ? /\[Selected text\]\n([\s\S]*?)\n\n\[Output rules\]/ : /【选中文本】\n([\s\S]*?)\n\n【输出规则】/;
  const selected = pattern.exec(prompt)?.[1] ?? '';
  return shapeProse(en ? `${selected} (polished)` : `${selected}（润色版）`, options);
}

function chat(prompt, options) {
  const { en } = options;
  const continuing = prompt.includes('续写') || prompt.includes('Continue for a short passage');
  let text;
  if (continuing) {
    text = en
      ? 'Night deepened. Lin Wan folded the letter again and slipped it into her coat. After tomorrow, nothing would be the same.'
      : '夜色渐深，林晚把那封信重新折好，放进外套内侧的口袋。她知道，明天之后，一切都不会再是原来的样子。';
  } else {
    text = en
      ? 'Assistant suggestion: let your heroine make a hard choice in the next scene, so readers can see what it costs her.'
      : '小助手的建议：可以让主角在下一场戏里做一个艰难的选择，让读者看见她付出的代价。';
  }
  return shapeProse(text, options);
}
