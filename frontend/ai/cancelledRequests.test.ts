// Every AI request that a busy view can cancel hands its signal to the request layer: an abort
// rejects at once as a cancel, and the host's late answer goes nowhere.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { setCurrentLanguage } from '../i18n/language';
import { createChapterRecord } from '../model/constructors';
import type { StoryCharacter } from '../model/records';
import { installBridge, removeBridge } from '../testing/fakeBridge';
import { AiRequestCancelled } from './cancellation';
import { suggestCharacterNames } from './naming/characterNames';
import { askForNames } from './naming/namingPrompts';
import { requestAiProofreading } from './proofreading';
import { generateStoryMemory } from './storyMemory';

const person = { id: 'p', name: '林枫', role: '主角', age: '', identity: '', appearance: '', clothingStyle: '', traits: '', motivation: '', relationships: '', notes: '', customFields: [], position: 0 } satisfies StoryCharacter;
const longChapter = { ...createChapterRecord('第一章', 'n'), id: 'c1', content: `<p>${'雪夜里林枫推开山门。'.repeat(20)}</p>` };

const requests: [string, (signal: AbortSignal) => Promise<unknown>][] = [
  ['the proofreading check', (signal) => requestAiProofreading(['他以经走了。'], [], 'zh-CN', signal)],
  ['the character names', (signal) => suggestCharacterNames(person, '雪中行', [], signal)],
  ['the title names', (signal) => askForNames('起 6 个书名', '没有名字', '失败', signal)],
  ['the story memory', (signal) => generateStoryMemory([longChapter], 'c1', signal)],
];

let asked = 0;
let answerLate: () => void = () => {};

beforeEach(() => {
  setCurrentLanguage('zh-CN');
  asked = 0;
  // The host holds every request until the test lets it answer.
  installBridge(() => {
    asked += 1;
    return new Promise<string>((resolve) => (answerLate = () => resolve(JSON.stringify({ ok: true, value: '["雪中行"]' }))));
  });
});
afterEach(() => removeBridge());

describe('a cancelled AI request', () => {
  it.each(requests)('%s rejects as a cancel at once, before the host answers', async (_name, ask) => {
    const controller = new AbortController();
    const running = ask(controller.signal);
    expect(asked).toBe(1);
    controller.abort();
    await expect(running).rejects.toBeInstanceOf(AiRequestCancelled);
    answerLate();
  });
});
