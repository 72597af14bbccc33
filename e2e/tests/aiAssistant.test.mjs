// The AI assistant of the real app against the loopback AI provider: quick actions, a selection edit
// applied and undone, story memory, AI proofreading; a malformed reply shows an error text, never a
// blank panel.
import assert from 'node:assert/strict';
import path from 'node:path';
import { startAi } from '../../tests/fakes/client.mjs';
import { afterAll, test } from '../lib/harness.mjs';
import { startApp } from '../lib/app.mjs';
import { EDITOR_SELECTOR, pagePicture, waitForDesk, waitForSavedText } from '../lib/desk.mjs';
import { waitForRows } from '../lib/files.mjs';
import { waitFor, waitForGone } from '../lib/waiting.mjs';

const ai = await startAi();
const app = await startApp();
afterAll(async () => {
  await app.close();
  await ai.stop();
});

const PANEL = '[data-assistant-panel]';
const CHAPTER_TEXT = '雪夜里，林枫推开山门，看见师姐站在石阶下。她说宗门以经没有退路，明天一早就要下山去找失踪的掌门。林枫握紧手里的旧剑，心里明白这一去再也回不到从前的日子。风把灯笼吹得左右摇晃，远处传来钟声，他们都没有再说话。';

const inPanel = async (selector) => (await app.browser.$(PANEL)).$(selector);
const panelText = () => app.browser.execute((selector) => document.querySelector(selector)?.textContent ?? '', PANEL);
const replyText = () => app.browser.execute(() => document.querySelector('[data-reply-area]')?.textContent ?? '');
const idle = () => app.browser.execute(() => !document.querySelector('[data-thinking]'));

async function configureLoopbackProvider() {
  await (await app.browser.$('button[aria-label="设置"]')).click();
  const section = await app.browser.$('[data-settings-sections] section[aria-label="AI 模型与 API"]');
  await section.waitForExist({ timeout: 5000 });
  await (await section.$('[data-ai-provider="ollama"]')).click();
  await app.browser.execute((url) => {
    const field = document.getElementById('ai-base-url');
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(field, url);
    field.dispatchEvent(new Event('input', { bubbles: true }));
  }, ai.url);
  await (await section.$('button=保存模型设置')).click();
  await waitFor('the models to be saved', async () => (await section.getText()).includes('已启用本地 Ollama'));
  await app.browser.keys('Escape');
  await waitFor('the dialog to close', () => closed('[role="dialog"]'));
}

// The loopback provider answers at once; the time goes to the app on a busy machine.
const PROVIDER_WAIT = 45_000;

/** Whether something in the page matches `selector`, asked in one step. */
const shown = (selector) => app.browser.execute((s) => Boolean(document.querySelector(s)), selector);
/** No element matches `selector` (asked in one step: an element found and then removed is not an error). */
const closed = (selector) => app.browser.execute((s) => !document.querySelector(s), selector);

/** The prompts the provider received since the log was last cleared. */
const prompts = async () => (await ai.requests()).map((request) => JSON.parse(request.body).messages?.[1]?.content ?? '');

/** Runs one quick action; the background story memory may ask the provider meanwhile, so its own request is waited for. */
async function runQuickAction(id, marker = /【用户请求】|【选中文本】/) {
  await ai.clearRequests();
  // The buttons rest while any request of the panel runs (the background story memory too):
  // a click on a resting button does nothing.
  const button = await inPanel(`[data-quick-action="${id}"]`);
  await button.waitForEnabled({ timeout: PROVIDER_WAIT });
  // A click can miss while the panel's layout shifts (a background reply arriving): a request that
  // started clears the reply or shows the thinking line, so a click with neither is given again.
  const before = await replyText();
  const started = async () => !(await idle()) || (await replyText()) !== before || (await prompts()).some((prompt) => marker.test(prompt));
  for (let attempt = 0; attempt < 3; attempt += 1) {
    await button.click();
    if (await waitFor(`the request of ${id}`, started, 5000).catch(() => false)) break;
  }
  try {
    await waitFor(`the answer to ${id}`, async () => (await prompts()).some((prompt) => marker.test(prompt)) && (await idle()) && (await replyText()) !== '', PROVIDER_WAIT);
  } catch (error) {
    const sent = await prompts();
    throw new Error(`${error.message}: ${sent.length} requests (${sent.map((prompt) => prompt.slice(0, 40)).join(' | ')}), `
      + `idle ${await idle()}, button enabled ${await button.isEnabled()}, reply ${(await replyText()).slice(0, 80)}`);
  }
}

test('quick actions answer from the provider, and a selection edit is applied and undone', async () => {
  await waitForDesk(app);
  await configureLoopbackProvider();
  // The floating companion would sit over the lower part of the panel.
  const companion = await app.browser.$('button[aria-label="关闭悬浮助手"]');
  if (await companion.isExisting()) await companion.click();
  const editor = await app.browser.$(EDITOR_SELECTOR);
  await editor.click();
  await app.browser.keys(CHAPTER_TEXT);
  await waitFor('the typed text', async () => (await editor.getText()).includes('钟声'));
  // The assistant works on the saved chapter: the autosave follows two seconds after typing.
  await waitForSavedText(app, CHAPTER_TEXT.slice(-10));

  for (const id of ['plot', 'next', 'character', 'continue', 'twist', 'feedback', 'rescue']) {
    await runQuickAction(id);
    const sent = await prompts();
    assert.ok(sent.some((prompt) => /【当前章节内容（最多2000字）】\n雪夜里/.test(prompt)), `${id} carries the chapter: ${sent.join('\n---\n')}`);
    assert.doesNotMatch(await replyText(), /^\s*$/);
  }
  await pagePicture(app, 'ai-assistant-quick-action');

  // Select the first sentence and polish it.
  await app.browser.execute((selector) => {
    window.selectionReported = false;
    window.addEventListener('tamsel-editor-selection', (event) => {
      if (/** @type {CustomEvent} */ (event).detail?.text) window.selectionReported = true;
    });
    const editorElement = document.querySelector(selector);
    const text = editorElement.querySelector('p').firstChild;
    const range = document.createRange();
    range.setStart(text, 0);
    range.setEnd(text, 10);
    const selection = window.getSelection();
    selection.removeAllRanges();
    selection.addRange(range);
  }, EDITOR_SELECTOR);
  // The panel knows a selection only once the editor has reported it (late on a busy machine).
  await waitFor('the editor to report the selection', () => app.browser.execute(() => window.selectionReported));
  await runQuickAction('polish');
  assert.match(await panelText(), /修改预览/);
  assert.match(await replyText(), /雪夜里，林枫推开山门（润色版）/);
  await pagePicture(app, 'ai-assistant-selection-edit');
  await (await inPanel('button=替换选中文字')).click();
  await waitFor('the replacement', async () => (await editor.getText()).includes('（润色版）'));
  assert.match(await replyText(), /已替换选中的文字/);
  await editor.click();
  await app.browser.keys(['Control', 'z']);
  await waitFor('the undo', async () => !(await editor.getText()).includes('（润色版）'));
}, { timeoutMs: 240_000 });  // seven requests, each of which may take a while on a busy machine

test('the proofreading panel\'s AI check asks the provider with the numbered paragraphs and underlines what it finds', async () => {
  await ai.clearRequests();
  await (await app.browser.$('button*=错别字')).click();
  const panel = await app.browser.$('[data-proofreading-panel]');
  await panel.waitForExist({ timeout: 5000 });
  await (await panel.$('button=AI 智能错别字检查')).click();
  await waitFor('the AI finding', async () => (await panel.getText()).includes('发现 1 处需要确认'), PROVIDER_WAIT);
  assert.ok((await prompts()).some((prompt) => prompt.includes('<P1>雪夜里')), 'the check sent the chapter\'s paragraphs');
  const card = await panel.getText();
  assert.match(card, /以经/);
  assert.match(card, /已经/);
  assert.match(card, /AI 智能检查/);
  const underlined = await app.browser.execute(() => [...document.querySelectorAll('.tamsel-editor [data-proofreading-id]')].map((element) => element.textContent));
  assert.ok(underlined.includes('以经'), `underlined: ${underlined.join(', ')}`);
  await pagePicture(app, 'ai-proofreading');
  await (await panel.$('button[aria-label="关闭"]')).click();
  await panel.waitForExist({ reverse: true, timeout: 5000 });
});

test('a proofreading check that gets no answer can be cancelled, and the panel is usable at once', async () => {
  await ai.clearRequests();
  await ai.script(['stall']);
  await (await app.browser.$('button*=错别字')).click();
  const panel = await app.browser.$('[data-proofreading-panel]');
  await panel.waitForExist({ timeout: 5000 });
  await (await panel.$('button=AI 智能错别字检查')).click();
  const isCheck = (request) => (JSON.parse(request.body).messages?.[1]?.content ?? '').includes('<P1>');
  await waitFor('the stalled check', async () => (await shown('[data-cancel-proofreading]'))
    && (await ai.requests()).some((request) => request.status === null && isCheck(request)), PROVIDER_WAIT);
  await (await panel.$('[data-cancel-proofreading]')).click();
  await waitFor('the cancelled check to go', async () => !(await shown('[data-cancel-proofreading]')));
  const check = await panel.$('button=AI 智能错别字检查');
  assert.ok(await check.isEnabled(), 'the check can be asked again at once');
  assert.equal(await shown('[data-proofreading-panel] [role="alert"]'), false, 'a cancel is no failure');
  // The provider lets the stalled check go; its late answer lands nowhere, and a new check answers.
  await ai.reset();
  await ai.clearRequests();
  await check.click();
  await waitFor('the second check', async () => (await panel.getText()).includes('发现 1 处需要确认'), PROVIDER_WAIT);
  assert.equal((await ai.requests()).filter(isCheck).length, 1, 'the second check asked once');
  assert.equal(await shown('[data-proofreading-panel] [role="alert"]'), false, 'the stalled check\'s end shows nothing');
  await (await panel.$('button[aria-label="关闭"]')).click();
  await panel.waitForExist({ reverse: true, timeout: 5000 });
});

/** The sentence of the error shown, the service's own words folded under it, and whether they are unfolded. */
const shownError = () => app.browser.execute(() => {
  const detail = /** @type {HTMLDetailsElement | null} */ (document.querySelector('[data-reply-area] [data-ai-error-detail]'));
  return {
    text: document.querySelector('[data-reply-area] [data-ai-error-text]')?.textContent ?? '',
    detail: detail?.textContent ?? '',
    open: detail?.open ?? false,
    settings: Boolean(document.querySelector('[data-reply-area] [data-ai-error-settings]')),
  };
});

test('a malformed reply and a failing provider show an error text, never a blank panel', async () => {
  await ai.script(['html-502']);
  await runQuickAction('feedback');
  let error = await shownError();
  assert.match(error.text, /不是约定的 JSON 格式（HTTP 502）/);
  assert.match(error.detail, /无法解析 AI 服务回复/);
  assert.equal(error.open, false, 'the service\'s words stay folded');
  assert.match(await replyText(), /AI 请求不会修改正文/);
  await pagePicture(app, 'ai-assistant-error');
  await ai.script(['error-401']);
  await runQuickAction('twist');
  error = await shownError();
  assert.match(error.text, /HTTP 401/);
  assert.match(error.text, /API Key/);
  assert.match(error.detail, /Incorrect API key provided/);
  assert.ok(error.settings, 'a key problem offers the settings');
  await ai.script(['blank-content']);
  await runQuickAction('plot');
  assert.match((await shownError()).text, /AI 服务没有返回任何文字/);
});

test('story memory is generated from the story tab', async () => {
  await ai.clearRequests();
  await (await inPanel('[data-assistant-tab="story"]')).click();
  const refresh = await inPanel('[data-refresh-memory]');
  await refresh.waitForEnabled({ timeout: 10_000 });
  await refresh.click();
  await waitFor('the story memory', async () => (await app.browser.$$('[data-event-card]')).length > 0, PROVIDER_WAIT);
  assert.match(await panelText(), /章节大纲/);
  await pagePicture(app, 'ai-assistant-story-memory');
  await (await inPanel('[data-assistant-tab="assistant"]')).click();
});

const assistantTurns = () => app.browser.execute(() => document.querySelectorAll('[data-reply-area] [data-turn="assistant"]').length);

test('a request that gets no answer can be cancelled, and the other quick actions answer meanwhile', async () => {
  await waitFor('the panel to rest', idle, PROVIDER_WAIT);
  await ai.clearRequests();
  await ai.script(['stall']);
  await (await inPanel('[data-quick-action="plot"]')).click();
  // The stalled request is the quick action's own (the story memory is fresh, so nothing else asks).
  await waitFor('the stalled request', async () => (await shown('[data-thinking="plot"]'))
    && (await ai.requests()).some((request) => request.status === null && request.body.includes('【用户请求】')), PROVIDER_WAIT);
  const next = await inPanel('[data-quick-action="next"]');
  assert.ok(await next.isEnabled(), 'another quick action can be asked while one waits');
  assert.equal(await (await inPanel('[data-quick-action="plot"]')).isEnabled(), false, 'the waiting one is not asked twice');
  await next.click();
  await waitFor('the answer of the second action', async () => !(await shown('[data-thinking="next"]')) && (await assistantTurns()) > 0, PROVIDER_WAIT);
  assert.ok(await shown('[data-thinking="plot"]'), 'the first still waits');
  await pagePicture(app, 'ai-assistant-waiting');

  await (await app.browser.$('[data-thinking="plot"] [data-cancel-request]')).click();
  await waitFor('the cancelled request to go', idle);
  assert.ok(await (await inPanel('[data-quick-action="plot"]')).isEnabled());
  assert.equal((await shownError()).text, '', 'a cancel is no failure');
  assert.ok((await assistantTurns()) > 0, 'the answer that came stays');
  // The provider lets the stalled request go; its late answer lands nowhere.
  await ai.reset();
  await runQuickAction('plot');
  assert.equal((await shownError()).text, '');
});

test('a chapter review, reviewed again, keeps its earlier version to look at', async () => {
  const REVIEW = '[role="dialog"][aria-labelledby="chapter-review-title"]';
  await (await app.browser.$('button*=AI 章节评分')).click();
  const dialog = await app.browser.$(REVIEW);
  await dialog.waitForExist({ timeout: 5000 });
  // A review that gets no answer is cancelled, and the dialog is as it was.
  await ai.script(['stall']);
  await (await dialog.$('button=开始评分')).click();
  await waitFor('the review to wait', () => shown('[data-cancel-review]'), PROVIDER_WAIT);
  await (await app.browser.$('[data-cancel-review]')).click();
  await waitFor('the cancelled review to go', async () => !(await shown('[data-cancel-review]')));
  assert.equal(await shown(`${REVIEW} [role="alert"]`), false, 'a cancel is no failure');
  await ai.reset();
  await (await dialog.$('button=开始评分')).click();
  await waitFor('the review', async () => (await app.browser.$('[data-review-total]')).isExisting(), PROVIDER_WAIT);
  assert.equal(await (await app.browser.$('[data-review-total]')).getText(), '78');
  assert.equal((await app.browser.$$('[data-platform-fit]')).length, 6);
  await pagePicture(app, 'ai-chapter-review');

  await (await dialog.$('button=重新评分')).click();
  await waitFor('the second review', async () => (await app.browser.$('[data-review-versions]')).isExisting(), PROVIDER_WAIT);
  const options = await app.browser.execute(() => [...document.querySelectorAll('[data-review-versions] option')].map((option) => option.textContent));
  assert.equal(options.length, 2);
  assert.match(options[1], /^历史 · .+ · 78$/);
  await app.browser.execute(() => {
    const select = /** @type {HTMLSelectElement} */ (document.querySelector('[data-review-versions]'));
    select.value = select.options[1].value;
    select.dispatchEvent(new Event('change', { bubbles: true }));
  });
  await waitFor('the earlier review', async () => (await app.browser.$('[data-review-read-only]')).isExisting());
  await pagePicture(app, 'ai-chapter-review-earlier');
  await app.browser.keys('Escape');
  await waitFor('the dialog to close', () => closed(REVIEW));
});

test('story search answers from the archive with a quick jump, and title ideas rename the work', async () => {
  await (await app.browser.$('button*=剧情检索')).click();
  const search = await app.browser.$('[role="dialog"]');
  await search.waitForExist({ timeout: 5000 });
  await (await search.$('button=AI 剧情搜索')).click();
  await app.browser.execute(() => {
    const field = document.querySelector('[data-story-question]');
    Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set.call(field, '林枫什么时候下山？');
    field.dispatchEvent(new Event('input', { bubbles: true }));
  });
  await (await search.$('button=搜索剧情')).click();
  await waitFor('the story search answer', async () => (await app.browser.$('[data-story-answer]')).isExisting(), PROVIDER_WAIT);
  await pagePicture(app, 'ai-story-search');
  const jumps = await app.browser.$$('[data-story-jumps] button');
  assert.ok(jumps.length >= 1, 'the answer names a chapter');
  await jumps[0].click();
  await waitFor('the dialog to close', () => closed('[role="dialog"]'));

  await (await app.browser.$('button[aria-label="AI取名"]')).click();
  const ideas = await app.browser.$('[role="dialog"][aria-label="AI 作品取名"]');
  await ideas.waitForExist({ timeout: 5000 });
  await (await ideas.$('button*=生成 6 个书名')).click();
  await waitFor('the title ideas', async () => (await app.browser.$$('[data-title-ideas] button')).length === 6, PROVIDER_WAIT);
  await pagePicture(app, 'ai-title-ideas');
  const chip = (await app.browser.$$('[data-title-ideas] button'))[0];
  const chosen = await chip.getText();
  await chip.click();
  await (await ideas.$('button=确认改名')).click();
  await waitFor('the renamed work', () => closed('[role="dialog"]'));
  assert.ok((await app.browser.execute(() => document.body.textContent)).includes(chosen), 'the desk shows the new name');
});

const WORKSPACE = '[role="dialog"][aria-label="创作资料"]';
const ADOPT_DIALOG = '[role="dialog"][aria-label="采用到创作资料"]';
const contextNotice = () => app.browser.execute(() => document.querySelector('[data-context-notice]')?.textContent ?? '');

async function openWorkspace(tab) {
  await app.browser.execute((tab) => window.dispatchEvent(new CustomEvent('tamsel-open-story-workspace', { detail: { tab } })), tab);
  await waitFor('the workspace', async () => (await app.browser.$(WORKSPACE)).isExisting());
}
const showTab = (tab) => app.browser.execute((tab) => document.querySelector(`[data-workspace-tab="${tab}"]`).click(), tab);
const workspaceText = () => app.browser.execute((selector) => {
  const dialog = document.querySelector(selector);
  const values = [...dialog.querySelectorAll('input, textarea')].map((field) => field.value);
  return `${dialog.textContent}\n${values.join('\n')}`;
}, WORKSPACE);

/** Runs a chapter action that answers with a draft, and adopts every item the dialog ticks. */
async function adoptFrom(action, notice, picture) {
  await runQuickAction(action);
  await (await inPanel('[data-adopt-draft]')).click();
  const dialog = await app.browser.$(ADOPT_DIALOG);
  await dialog.waitForExist({ timeout: 5000 });
  if (picture) await pagePicture(app, picture);
  await (await dialog.$('button=确认采用')).click();
  await waitFor('the adopt dialog to close', async () => !(await dialog.isExisting()));
  await waitFor(`the notice "${notice}"`, async () => (await contextNotice()).includes(notice));
}

test('drafts are adopted into the story workspace and are there after a restart; a character is named from its card and sent to the AI', async () => {
  await adoptFrom('next', '已新增 4 项。', 'ai-adopt-dialog');
  await adoptFrom('character', '已新增 1 项。');
  // The workspace saves 800 ms after a change; the character came last.
  await waitForRows('the workspace in tamsel.db', path.join(app.dataDir, 'tamsel.db'),
    "SELECT 1 FROM novel_creative_data WHERE instr(characters, '沈知秋') > 0 AND instr(outline_text, '另一半信') > 0");
  await app.restart();
  await waitForDesk(app);

  await openWorkspace('outline');
  const outline = await app.browser.execute(() => /** @type {HTMLTextAreaElement | null} */ (document.querySelector('textarea[aria-label="总体文字大纲"]'))?.value ?? '');
  assert.match(outline, /## 雨夜重逢\n林晚在车站重遇多年未见的哥哥/);
  assert.match(outline, /## 另一半信\n/);
  await showTab('plotCards');
  await waitFor('the plot cards', async () => (await workspaceText()).includes('车站对峙'));
  assert.match(await workspaceText(), /信件来历/);
  await showTab('characters');
  await waitFor('the adopted character', async () => (await workspaceText()).includes('沈知秋'));
  assert.match(await workspaceText(), /报社记者/);

  await ai.clearRequests();
  const card = await app.browser.$('[data-workspace-item="character"]');
  await (await card.$('button[aria-label="根据人物卡 AI 取名"]')).click();
  await waitFor('the name chips', async () => (await app.browser.$$('[data-name-ideas] button')).length === 6, 20_000);
  assert.ok((await prompts()).some((prompt) => prompt.includes('角色定位：林晚的旧友')), 'the card goes along with the request');
  await pagePicture(app, 'ai-naming-chips');
  const chip = (await app.browser.$$('[data-name-ideas] button'))[0];
  const chosen = await chip.getText();
  await chip.click();
  await waitFor('the chosen name', async () => (await (await card.$('input[aria-label="人物姓名"]')).getValue()) === chosen);
  assert.equal((await app.browser.$$('[data-name-ideas]')).length, 0);

  // Sent to the AI, the card closes the workspace and waits in the panel's question box, unsent.
  await ai.clearRequests();
  await (await card.$('button[aria-label="交给 AI"]')).click();
  await waitForGone(app.browser, 'the workspace to close', WORKSPACE);
  const request = `请结合当前故事，帮我检查并完善人物“${chosen}”的设定。`;
  await waitFor('the request in the question box', async () => (await (await inPanel('[data-question]')).getValue()) === request);
  assert.equal(await contextNotice(), `已带入 AI：${chosen}`);
  await pagePicture(app, 'ai-send-to-ai');
  await (await inPanel('[data-question]')).click();
  await app.browser.keys('Enter');
  await waitFor('the answer', async () => (await prompts()).some((prompt) => prompt.includes('【用户请求】')) && (await idle()), 20_000);
  const sent = (await prompts()).find((prompt) => prompt.includes('【用户请求】'));
  assert.match(sent, new RegExp(`【人物设定】\\n- ${chosen}: 林晚的旧友`));
});
