import { describe, expect, it } from 'vitest';
import { replyWithTextsApart } from '../testing/textsApartReply';
import { readRowsReply } from './rowsReply';

const long = (piece: string) => piece.repeat(Math.ceil(300 / piece.length));

describe('readRowsReply', () => {
  it('puts every text that went apart back in its cell, in the key order JSON gives', () => {
    const rows = [
      {
        id: 'chapter-1',
        content: long('<p>第一章 “引号” \\ 反斜杠 \n\t\u0001 控制字符</p>'),
        emoji: long('😀 表情 '),
        lone: long('半个 \ud800 代理 \udc00 '),
        10: long('a key that sorts first '),
        2: 'short',
        ['__proto__']: long('not the prototype '),
        position: 3,
        absent: null,
        bytes: [0, 255],
      },
      { id: 'chapter-2', content: '', emoji: long('😀'), lone: 'x', 10: 'y', 2: long('z'), ['__proto__']: 'p', position: -0.5, absent: null, bytes: [] },
    ].map((row) => JSON.parse(JSON.stringify(row)) as Record<string, unknown>);
    const reply = replyWithTextsApart(rows);
    expect(reply).toMatch(/^\d{12}/);
    const read = readRowsReply('plugin:sql|select', reply) as Record<string, unknown>[];
    expect(read).toEqual(rows);
    expect(read.map((row) => Object.keys(row))).toEqual(rows.map((row) => Object.keys(row)));
    expect(Object.getPrototypeOf(read[0])).toBe(Object.prototype);
    expect(Object.getOwnPropertyDescriptor(read[0], '__proto__')?.value).toBe(rows[0]!['__proto__']);
  });

  it('reads a reply without texts apart as before', () => {
    expect(readRowsReply('q', JSON.stringify({ ok: true, value: [{ a: 1 }] }))).toEqual([{ a: 1 }]);
    expect(() => readRowsReply('q', JSON.stringify({ ok: false, error: '语法错误' }))).toThrow();
  });

  it('refuses a reply whose texts do not add up', () => {
    const rows = [{ content: long('正文') }];
    const good = replyWithTextsApart(rows);
    const count = good.slice(0, 12);
    const texts = good.slice(12, 12 + Number(count));
    const reply = (units: number, body: string, value: unknown) =>
      String(units).padStart(12, '0') + body + JSON.stringify({ ok: true, value });
    const bad = [
      reply(Number(count) + 1, texts, [{ content: { apart: [0, texts.length] } }]),
      reply(texts.length, texts, [{ content: { apart: [1, texts.length] } }]),
      reply(texts.length, texts, [{ content: { apart: [0] } }]),
      reply(texts.length, texts, [{ content: { apart: [-1, 2] } }]),
      reply(texts.length, texts, [{ content: { apart: 'x' } }]),
      reply(texts.length, texts, { content: 'x' }),
      reply(texts.length, texts, [null]),
      `${count}${texts}not json`,
    ];
    for (const text of bad) expect(() => readRowsReply('plugin:sql|select', text), text.slice(-60)).toThrow(/宿主的回复/);
  });
});
