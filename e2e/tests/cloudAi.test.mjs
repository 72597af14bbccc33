// The AI features of the cloud edition: the test build against the loopback cloud service, whose
// /api/ai route answers with the canned replies. A quick action, a draft adopted into the story
// workspace, the AI story search and a character's naming go through that route, and a refusal of
// the route reaches the writer as its own error text.
import assert from 'node:assert/strict';
import { test } from '../lib/harness.mjs';
import { startCloudApp, waitForEntryBookshelf } from '../lib/cloudApp.mjs';
import { EDITOR_SELECTOR, pagePicture, waitForDesk } from '../lib/desk.mjs';
import { waitFor, waitForGone } from '../lib/waiting.mjs';

const EMAIL = 'yunduan@example.cn';
const PASSWORD = 'quiet2026';
const PANEL = '[data-assistant-panel]';

const { app, cloud } = await startCloudApp();

const $ = (selector) => app.browser.$(selector);
// Between a page and the next (sign-out reloads it) there is no body yet: that reads as no text.
const pageText = () => app.browser.execute(() => document.body?.innerText ?? '');
const replyText = () => app.browser.execute(() => document.querySelector('[data-reply-area]')?.textContent ?? '');
const idle = () => app.browser.execute(() => !document.querySelector('[data-thinking]'));

/** The bodies the app posted to /api/ai since `since`. */
async function aiRequests(since) {
  const log = await cloud.requests({ since });
  return log.filter((entry) => entry.method === 'POST' && entry.path === '/api/ai').map((entry) => ({ ...entry, json: JSON.parse(entry.body) }));
}
const lastSeq = async () => (await cloud.requests()).at(-1)?.seq ?? 0;

async function signInAndOpenDesk() {
  await cloud.createUser({ email: EMAIL, password: PASSWORD, nickname: '云端作者' });
  await waitFor('the sign-in form', async () => (await pageText()).includes('登录塔姆塞'), 30_000);
  await (await $('input[autocomplete="username"]')).setValue(EMAIL);
  await (await $('input[type="password"]')).setValue(PASSWORD);
  await (await $('button=登录塔姆塞')).click();
  await waitForDesk(app, 30_000);
  // The bookshelf opens once per sign-in; it asks for a work.
  await waitForEntryBookshelf(app.browser);
  if (await app.browser.execute(() => Boolean(document.querySelector('[data-bookshelf-entry-mode="true"]')))) {
    await (await $('[data-work-card] button[aria-label^="打开小说"]')).click();
    await waitFor('the bookshelf to close', async () => !(await app.browser.execute(() => Boolean(document.querySelector('[role="dialog"]')))));
  }
  const companion = await $('button[aria-label="关闭悬浮助手"]');
  if (await companion.isExisting()) await companion.click();
}

async function runQuickAction(id) {
  await (await (await $(PANEL)).$(`[data-quick-action="${id}"]`)).click();
  await waitFor(`the answer to ${id}`, async () => (await idle()) && (await replyText()) !== '', 20_000);
}

test('a quick action is answered through the cloud AI route', async () => {
  await signInAndOpenDesk();
  const editor = await $(EDITOR_SELECTOR);
  await editor.click();
  await app.browser.keys('雪夜里，林枫推开山门，看见师姐站在石阶下。');
  await waitFor('the typed text', async () => (await editor.getText()).includes('石阶下'));
  // The assistant works on the saved chapter: the autosave follows two seconds after typing.
  await waitFor('the chapter in the service', async () => ((await cloud.library(EMAIL)).chapters ?? []).some((chapter) => chapter.content.includes('石阶下')), 20_000);

  const since = await lastSeq();
  await runQuickAction('feedback');
  assert.match(await replyText(), /小助手的建议/);
  const [sent] = await aiRequests(since);
  assert.ok(sent, 'the request reached /api/ai');
  assert.equal(sent.json.tier, 'quality');
  assert.equal(sent.json.feature, 'general');
  assert.match(sent.json.prompt, /【当前章节内容（最多2000字）】\n雪夜里/);
  assert.equal(sent.status, 200);
  await pagePicture(app, 'cloud-ai-quick-action');
}, { timeoutMs: 90_000 });

test('a refusal of the AI route shows its own text in the panel', async () => {
  const refusal = '今日 AI 次数已用完，请明天再来。';
  await cloud.injectFault({ method: 'POST', path: '/api/ai', action: 'json', status: 429, body: { error: refusal, code: 'AI_QUOTA_EXCEEDED' }, times: 1 });
  await runQuickAction('plot');
  assert.match(await replyText(), new RegExp(refusal));
  assert.match(await replyText(), /AI 请求不会修改正文/);
  await pagePicture(app, 'cloud-ai-refused');
  // The next request goes through again.
  await runQuickAction('feedback');
  assert.doesNotMatch(await replyText(), new RegExp(refusal));
}, { timeoutMs: 60_000 });

test('the AI story search answers through the cloud route', async () => {
  const since = await lastSeq();
  await (await $('button*=剧情检索')).click();
  const search = await $('[role="dialog"]');
  await search.waitForExist({ timeout: 5000 });
  await (await search.$('button=AI 剧情搜索')).click();
  await app.browser.execute(() => {
    const field = document.querySelector('[data-story-question]');
    Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set.call(field, '林枫什么时候推开山门？');
    field.dispatchEvent(new Event('input', { bubbles: true }));
  });
  await (await search.$('button=搜索剧情')).click();
  await waitFor('the story search answer', async () => (await $('[data-story-answer]')).isExisting(), 20_000);
  const sent = (await aiRequests(since)).find((entry) => entry.json.prompt.includes('剧情检索员'));
  assert.ok(sent, 'the story search went to /api/ai');
  assert.equal(sent.json.feature, 'general');
  assert.match(sent.json.prompt, /【作者要查的问题】\n林枫什么时候推开山门？/);
  await pagePicture(app, 'cloud-ai-story-search');
  await app.browser.keys('Escape');
  await waitForGone(app.browser, 'the dialog to close', '[role="dialog"]');
}, { timeoutMs: 60_000 });

test('a drafted plan is adopted into the story workspace and stored by the service; a character is named', async () => {
  await runQuickAction('next');
  await (await (await $(PANEL)).$('[data-adopt-draft]')).click();
  const dialog = await $('[role="dialog"][aria-label="采用到创作资料"]');
  await dialog.waitForExist({ timeout: 5000 });
  await (await dialog.$('button=确认采用')).click();
  const storedBeats = async () => {
    const { creativeData = [] } = await cloud.library(EMAIL);
    return creativeData.flatMap((data) => data.outline ?? []).map((beat) => beat.title);
  };
  await waitFor('the adopted beats in the service', async () => (await storedBeats()).includes('雨夜重逢'), 20_000);

  await app.browser.execute(() => window.dispatchEvent(new CustomEvent('tamsel-open-story-workspace', { detail: { tab: 'characters' } })));
  await (await $('button=新增第一位人物')).click();
  const since = await lastSeq();
  await (await $('[data-workspace-item="character"] button[aria-label="根据人物卡 AI 取名"]')).click();
  await waitFor('the name chips', async () => (await app.browser.$$('[data-name-ideas] button')).length === 6, 20_000);
  const [sent] = await aiRequests(since);
  assert.equal(sent?.json.feature, 'naming');
  assert.equal(sent.json.tier, 'quality');
  await app.browser.keys('Escape');
  await waitForGone(app.browser, 'the workspace to close', '[role="dialog"]');
}, { timeoutMs: 60_000 });
