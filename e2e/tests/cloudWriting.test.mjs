// The cloud edition end to end: the test build against the loopback cloud service over TLS. A writer
// registers, opens the mailed link, writes, and the text reaches the service; unsaved text survives a
// kill -9, a chapter changed elsewhere is kept apart, an expired session loses nothing, chapters typed
// during an outage are sent once the service answers (more of them than drafts are kept, through a
// close), a hung save does not hold a chapter switch, and another writer signing in sees nothing of
// the first.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { test } from '../lib/harness.mjs';
import { appProcesses, findWindows, repoRoot } from '../lib/app.mjs';
import { keyboard, waitForWindow } from '../lib/nativeDialogs.mjs';
import { startCloudApp, waitForEntryBookshelf } from '../lib/cloudApp.mjs';
import { EDITOR_SELECTOR, pagePicture, waitForDesk } from '../lib/desk.mjs';
import { storedLocalStorageItem } from '../lib/files.mjs';
import { waitFor } from '../lib/waiting.mjs';

const EMAIL = 'qingshan@example.cn';
const PASSWORD = 'quiet2026';
const DRAFTS_KEY = 'tamsel-pending-chapter-drafts-v1';
const EXPIRED_NOTICE = '登录已过期，本机未同步草稿已保留。请重新登录，系统会自动恢复并续传。';

const { app, cloud } = await startCloudApp();
const closer = path.join(app.home, 'wm_delete_window');
execFileSync('cc', ['-o', closer, path.join(repoRoot, 'e2e', 'tools', 'wm_delete_window.c'), '-lX11']);

const $ = (selector) => app.browser.$(selector);
// Between a page and the next (sign-out reloads it) there is no body yet: that reads as no text.
const pageText = () => app.browser.execute(() => document.body?.innerText ?? '');
const editorText = () => app.browser.execute((selector) => document.querySelector(selector)?.textContent ?? '', EDITOR_SELECTOR);
const serviceChapters = async (user = EMAIL) => (await cloud.library(user)).chapters ?? [];
const serviceHas = async (text, user = EMAIL) => (await serviceChapters(user)).some((chapter) => chapter.content.includes(text));
const storedDrafts = () => app.browser.execute((key) => JSON.parse(localStorage.getItem(key) ?? '{"entries":[]}').entries, DRAFTS_KEY);

async function fill(selector, value) {
  const field = await $(selector);
  await field.waitForExist({ timeout: 10_000 });
  await field.setValue(value);
}

async function press(name) {
  const button = await app.browser.$(`button=${name}`);
  await button.waitForClickable({ timeout: 10_000 });
  await button.click();
}

async function signIn(email, password = PASSWORD) {
  await waitFor('the sign-in form', async () => (await pageText()).includes('登录塔姆塞'));
  await fill('input[autocomplete="username"]', email);
  await fill('input[type="password"]', password);
  await press('登录塔姆塞');
}

/** The desk, past the bookshelf that opens once per sign-in (it asks for a work). */
async function openDesk() {
  await waitForDesk(app, 30_000);
  await waitForEntryBookshelf(app.browser);
  if (await app.browser.execute(() => Boolean(document.querySelector('[data-bookshelf-entry-mode="true"]')))) {
    await (await $('[data-work-card] button[aria-label^="打开小说"]')).click();
    await waitFor('the bookshelf to close', async () => !(await app.browser.execute(() => Boolean(document.querySelector('[role="dialog"]')))));
  }
}

async function typeLine(text) {
  const editor = await $(EDITOR_SELECTOR);
  await editor.click();
  await app.browser.keys(['Control', 'End', 'Enter']);
  await app.browser.keys(text);
}

/** Chapter saves hang at the service, so that the text typed stays unsaved. */
const holdChapterSaves = () => cloud.injectFault({ method: 'PUT', pathPrefix: '/api/sync/chapters/', action: 'stall' });

async function waitForDraft(text) {
  await waitFor(`the draft holding "${text}"`, async () => (await storedDrafts()).some((entry) => entry.content.includes(text)));
  // The web view writes its local storage to disk a moment later; a kill before that would lose it.
  await waitFor(`the draft holding "${text}" on disk`, () => storedLocalStorageItem(app.home, DRAFTS_KEY)?.includes(text));
}

test('registering by e-mail and the mailed link open the writing desk', async () => {
  await waitFor('the sign-in screen', async () => (await pageText()).includes('欢迎回来'));
  await pagePicture(app, 'cloud-sign-in');

  await press('创建账号');
  await fill('input[placeholder="希望塔姆塞怎么称呼你？"]', 'qingshan');
  await fill('input[type="email"]', EMAIL);
  await fill('input[type="password"]', PASSWORD);
  await (await $('.signin-consent input[type="checkbox"]')).click();
  await press('创建我的账号');
  await waitFor('the verification panel', async () => (await pageText()).includes('只差最后一步啦'));
  assert.match(await pageText(), /qi\*{6}@example\.cn/);
  await pagePicture(app, 'cloud-verification');

  const mail = await cloud.latestMessage(EMAIL, 'verify_email');
  await app.browser.execute((fragment) => {
    window.location.hash = fragment;
  }, mail.fragment);
  await openDesk();
  assert.equal(await app.browser.execute(() => window.location.hash), '');
}, { timeoutMs: 90_000 });

test('what the writer types reaches the service', async () => {
  await typeLine('春水初生，林间有鹿。');
  await waitFor('the chapter in the service', () => serviceHas('春水初生，林间有鹿。'), 20_000);
  await pagePicture(app, 'cloud-desk');
}, { timeoutMs: 60_000 });

test('text typed just before a kill -9 is restored and sent after the restart', async () => {
  await holdChapterSaves();
  await typeLine('夜半钟声到客船。');
  await waitForDraft('夜半钟声到客船。');
  assert.equal(await serviceHas('夜半钟声到客船。'), false);
  await app.crashAndRestart();
  await cloud.clearFaults();
  await openDesk();
  await waitFor('the restored text in the editor', async () => (await editorText()).includes('夜半钟声到客船。'));
  await waitFor('the restored text in the service', () => serviceHas('夜半钟声到客船。'), 20_000);
  await waitFor('the restore notice', async () => (await pageText()).includes('已自动恢复并同步 1 份本机未上传草稿。'));
  await waitFor('the draft to go', async () => (await storedDrafts()).length === 0);
}, { timeoutMs: 90_000 });

test('a chapter changed on the service meanwhile is reported as a conflict, and both texts survive', async () => {
  await holdChapterSaves();
  await typeLine('本机写下的这一句。');
  await waitForDraft('本机写下的这一句。');
  await app.crashAndRestart();
  const [chapter] = await serviceChapters();
  await cloud.putRecord(EMAIL, 'chapter', {
    ...chapter,
    content: '<p>另一台设备改过的正文。</p>',
    updatedAt: new Date(Date.now() + 60_000).toISOString(),
  });
  await cloud.clearFaults();
  await openDesk();
  await waitFor('the conflict notice', async () => (await pageText()).includes('已保留 1 份与云端有冲突的本机草稿'));
  assert.match(await editorText(), /另一台设备改过的正文。/);
  assert.ok((await storedDrafts()).some((entry) => entry.content.includes('本机写下的这一句。')), 'the device text is kept');
  assert.ok(await serviceHas('另一台设备改过的正文。'), 'the service text is kept');
  await pagePicture(app, 'cloud-conflict-notice');
}, { timeoutMs: 90_000 });

test('a session that expires while typing loses nothing and says so once', async () => {
  await typeLine('风起于青萍之末。');
  await cloud.revokeSessions({ all: true });
  await waitFor('the sign-in screen with the expiry notice', async () => (await pageText()).includes(EXPIRED_NOTICE), 30_000);
  const notices = (await pageText()).split(EXPIRED_NOTICE).length - 1;
  assert.equal(notices, 1);
  assert.ok((await storedDrafts()).some((entry) => entry.content.includes('风起于青萍之末。')), 'the text waits on the device');
  await pagePicture(app, 'cloud-expired');

  await signIn(EMAIL);
  await openDesk();
  await waitFor('the text in the service after the new sign-in', () => serviceHas('风起于青萍之末。'), 20_000);
}, { timeoutMs: 90_000 });

// ---- An outage: the chapter saves refused, stalled or cut off, and the service back. ----

const saveStatus = () =>
  app.browser.execute(() => document.querySelector('.writing-editor-toolbar-actions [role="status"]')?.textContent ?? '');
const chapterRows = () => app.browser.execute(() => [...document.querySelectorAll('[data-chapter-row]')].map((row) => row.getAttribute('data-chapter-row')));

/** The work holds `count` chapters: the missing ones are stored on the service, and the desk reads them. */
async function workWithChapters(count) {
  const stored = await serviceChapters();
  const [first] = stored;
  for (let n = stored.length; n < count; n += 1) {
    const time = new Date().toISOString();
    await cloud.putRecord(EMAIL, 'chapter', {
      ...first, id: `chapter-outage-${n}`, title: `第${n + 1}章`, content: '<p></p>', position: n, createdAt: time, updatedAt: time,
    });
  }
  await app.restart();
  await openDesk();
  await waitFor(`${count} chapters in the directory`, async () => (await chapterRows()).length >= count, 20_000);
}

async function openChapter(id) {
  await (await $(`[data-chapter-row="${id}"] button.text-left`)).click();
  await waitFor(`chapter ${id} open`, () =>
    app.browser.execute((chapterId) => document.querySelector(`[data-chapter-row="${chapterId}"] button[aria-current="true"]`) !== null, id), 10_000);
}

// One distinct character per chapter: the driver may drop a key typed twice in a row ("11").
const outageLine = (n) => `断网时写下的〔${String.fromCodePoint(0x4e00 + n * 7)}〕。`;

test('chapters typed while the service answers 500 are sent once it answers again, with no restart; until then the status counts them', async () => {
  await workWithChapters(3);
  const ids = (await chapterRows()).slice(0, 3);
  await cloud.injectFault({ method: 'PUT', pathPrefix: '/api/sync/chapters/', action: 'json', status: 500 });
  for (const [n, id] of ids.entries()) {
    await openChapter(id);
    await typeLine(outageLine(n));
    await waitForDraft(outageLine(n));
  }
  await waitFor('the status counting the chapters', async () => (await saveStatus()) === '未同步 · 3 章', 20_000);
  await pagePicture(app, 'cloud-outage-status');
  const back = Date.now();
  await cloud.clearFaults();
  for (const n of ids.keys()) await waitFor(`chapter ${n + 1} in the service`, () => serviceHas(outageLine(n)), 40_000);
  console.log(`# every chapter in the service ${Date.now() - back} ms after it answered again`);
  await waitFor('the saved status', async () => /已保存/.test(await saveStatus()), 10_000);
  await waitFor('the drafts to go', async () => !(await storedDrafts()).some((entry) => entry.content.includes('断网时写下的〔')), 10_000);
}, { timeoutMs: 180_000 });

test('a save that hangs does not hold the chapter switch; the text is sent once the service answers', async () => {
  const [first, second] = await chapterRows();
  await openChapter(first);
  await cloud.injectFault({ method: 'PUT', pathPrefix: '/api/sync/chapters/', action: 'stall' });
  await typeLine('服务卡住时写的一句。');
  await waitForDraft('服务卡住时写的一句。');
  const started = Date.now();
  await openChapter(second);
  const took = Date.now() - started;
  console.log(`# the switch took ${took} ms with the save hung`);
  assert.ok(took < 5_000, `the switch waited ${took} ms for the hung save`);
  await cloud.clearFaults();
  await waitFor('the text in the service', () => serviceHas('服务卡住时写的一句。'), 40_000);
}, { timeoutMs: 120_000 });

test('fifteen chapters typed during an outage, then the window closed: none is lost, although twelve drafts are kept', async () => {
  await workWithChapters(15);
  const ids = (await chapterRows()).slice(0, 15);
  await cloud.injectFault({ method: 'PUT', pathPrefix: '/api/sync/chapters/', action: 'close-before-head' });
  for (const [n, id] of ids.entries()) {
    await openChapter(id);
    await typeLine(`${outageLine(n)}（十五章）`);
    await waitForDraft(`${outageLine(n)}（十五章）`);
  }
  assert.equal((await storedDrafts()).length, 12);
  await waitFor('the status counting the chapters', async () => (await saveStatus()) === '未同步 · 15 章', 20_000);

  const [main] = findWindows('塔姆塞');
  execFileSync(closer, [main.id]);
  const question = await waitForWindow('还有文字没有保存', 10_000);
  keyboard(question.id, 'alt+c');
  await waitFor('the app to end', () => appProcesses(app.home, app.binary).length === 0, 15_000);

  await cloud.clearFaults();
  try { await app.browser.deleteSession(); } catch { /* gone with the process */ }
  app.browser = null;
  await app.openSession();
  await openDesk();
  for (const n of ids.keys()) await waitFor(`chapter ${n + 1} in the service`, () => serviceHas(`${outageLine(n)}（十五章）`), 40_000);
  await waitFor('the restore notice', async () => (await pageText()).includes('已自动恢复并同步 15 份本机未上传草稿。'), 20_000);
}, { timeoutMs: 300_000 });

test('the account section shows the account and saves a new pen name', async () => {
  await press('设置');
  const section = await $('section[aria-label="账号与安全"]');
  await section.waitForExist({ timeout: 10_000 });
  assert.match(await section.getText(), new RegExp(EMAIL.replace('.', '\\.')));
  await pagePicture(app, 'cloud-account-section');
  const nickname = await $('input[aria-label="昵称／笔名"]');
  // The driver's clearing does not reach the form's state, so a redraw in between can put the old
  // name back in front of the typed one: typed again until the field holds just the new name.
  await waitFor('the typed pen name', async () => {
    await nickname.setValue('Lin   Qing').catch(() => undefined);  // the driver's own hiccups are typed again too
    return (await nickname.getValue()) === 'Lin   Qing';
  });
  await press('保存称呼');
  await waitFor('the saved pen name', async () => (await section.getText()).includes('昵称／笔名已保存。'));
  const users = await cloud.users();
  assert.equal(users.find((user) => user.email === EMAIL)?.nickname, 'Lin Qing');
  await app.browser.keys('Escape');
}, { timeoutMs: 60_000 });

test('after signing out, another writer sees nothing of the first', async () => {
  await cloud.createUser({ email: 'other@example.cn', password: PASSWORD, nickname: '旁人' });
  await press('Lin Qing');
  await signIn('other@example.cn');
  await openDesk();
  const text = await pageText();
  for (const line of ['春水初生', '夜半钟声', '另一台设备', '风起于青萍']) assert.ok(!text.includes(line), `nothing of "${line}"`);
  assert.equal(await serviceHas('春水初生', 'other@example.cn'), false);
}, { timeoutMs: 60_000 });
