import { describe, expect, it } from 'vitest';
import { draftHasItems, parseAssistantReply } from './assistantReply';

const beat = (title: unknown, detail: unknown = '') => ({ title, detail });

describe('parseAssistantReply', () => {
  const json = '{"answer":" 三个方向 ","draft":{"outline":[{"title":" 开场 ","detail":"雪夜"}],"characters":[],"plotCards":[{"title":"渡口","detail":"","completed":true}]}}';
  const readable: [string, string][] = [
    ['plain JSON', json],
    ['a json fence', `\`\`\`JSON\n${json}\n\`\`\``],
    ['prose around it', `好的，下面是结果：\n${json}\n希望有帮助。`],
  ];
  it.each(readable)('reads the answer and the draft from %s', (_name, reply) => {
    expect(parseAssistantReply(reply)).toEqual({
      answer: '三个方向',
      draft: { outline: [{ title: '开场', detail: '雪夜' }], characters: [], plotCards: [{ title: '渡口', detail: '', completed: true }] },
    });
  });

  const fallback: [string, unknown][] = [
    ['no brace', '只是几句建议'],
    ['the last brace before the first', '} 先收后开 {'],
    ['JSON that does not parse', '{"answer": "缺了引号}'],
    ['not a text at all', 42],
    ['null', null],
  ];
  it.each(fallback)('falls back to the whole trimmed reply for %s', (_name, reply) => {
    const result = parseAssistantReply(reply);
    expect(result.answer).toBe(typeof reply === 'string' ? reply.trim() : '');
    expect(draftHasItems(result.draft)).toBe(false);
  });

  it('answers the raw reply when answer is blank or not a text, and still reads the draft', () => {
    const reply = ' {"answer":"  ","draft":{"outline":[{"title":"一"}]}} ';
    expect(parseAssistantReply(reply)).toEqual({ answer: reply.trim(), draft: { outline: [{ title: '一', detail: '' }], characters: [], plotCards: [] } });
    expect(parseAssistantReply('{"answer":{"text":"x"}}').answer).toBe('{"answer":{"text":"x"}}');
  });

  it('treats non-object values as empty, cuts lists before dropping untitled items, and takes completed only as true', () => {
    const outline = [...Array.from({ length: 11 }, () => beat('')), beat('第十二'), beat('第十三')];
    const reply = JSON.stringify({
      answer: 'ok',
      draft: {
        outline,
        characters: [null, 'bare', ['x'], { name: '  林  ', age: 17, role: ' 主角 ', notes: 'n'.repeat(25000) }, ...Array.from({ length: 8 }, (_, i) => ({ name: `人${i}` }))],
        plotCards: [{ title: '卡', completed: 'true' }, { title: 3 }, { title: '卡2', completed: true }],
      },
    });
    const { draft } = parseAssistantReply(reply);
    expect(draft.outline).toEqual([beat('第十二')]);
    expect(draft.characters.map((character) => character.name)).toEqual(['林', '人0', '人1', '人2', '人3']);
    expect(draft.characters[0]).toMatchObject({ role: '主角', age: '', identity: '' });
    expect(draft.characters[0]!.notes.length).toBe(20000);
    expect(draft.plotCards).toEqual([
      { title: '卡', detail: '', completed: false },
      { title: '卡2', detail: '', completed: true },
    ]);
    for (const odd of ['[1,2]', '{"answer":"a","draft":[1]}', '{"answer":"a","draft":{"outline":"x","characters":{},"plotCards":null}}']) {
      expect(draftHasItems(parseAssistantReply(odd).draft)).toBe(false);
    }
  });
});
