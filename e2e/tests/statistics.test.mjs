// Writing statistics in the real app: typed words reach today's record and the floating companion,
// the companion's pin is answered by the host, and the calendar shows the day.
import assert from 'node:assert/strict';
import path from 'node:path';
import { afterAll, test } from '../lib/harness.mjs';
import { startApp } from '../lib/app.mjs';
import { EDITOR_SELECTOR, pagePicture, waitForDesk } from '../lib/desk.mjs';
import { storedRows } from '../lib/files.mjs';
import { waitFor } from '../lib/waiting.mjs';

const app = await startApp();
afterAll(() => app.close());

const LINE = '雪落在屋檐上，没有一点声音。';
const LINE_WORDS = [...LINE].length;
const today = () => app.browser.execute(() => {
  const now = new Date();
  return `${now.getFullYear()}-${String(now.getMonth() + 1).padStart(2, '0')}-${String(now.getDate()).padStart(2, '0')}`;
});
const companionText = () => app.browser.execute(() => document.querySelector('[data-floating-companion]')?.textContent ?? '');

function storedRecord(date) {
  const [record] = storedRows(path.join(app.dataDir, 'tamsel.db'), `SELECT words, minutes FROM writing_records WHERE date = '${date}'`);
  return record ?? null;
}

test('typed words reach today\'s record and the floating companion', async () => {
  await waitForDesk(app);
  assert.match(await companionText(), /输入后自动计时/);
  const editor = await app.browser.$(EDITOR_SELECTOR);
  await editor.click();
  await app.browser.keys(['Control', 'End', 'Enter']);
  await app.browser.keys(LINE);
  await waitFor('the timer to record', async () => (await companionText()).includes('记录中'));
  const date = await today();
  await waitFor('today\'s record in tamsel.db', () => storedRecord(date)?.words === LINE_WORDS);
  assert.match(await companionText(), new RegExp(`✍️ ${LINE_WORDS} 字`));
  assert.match(await companionText(), new RegExp(`再写 100 字`));
  await pagePicture(app, 'companion-collapsed');

  await (await app.browser.$('button[aria-label="展开悬浮助手"]')).click();
  await waitFor('the expanded companion', async () => (await companionText()).includes('本月'));
  assert.match(await companionText(), new RegExp(`今日：${LINE_WORDS} / 500 字`));
  await pagePicture(app, 'companion-expanded');
}, { timeoutMs: 60_000 });

// The virtual display has no window manager to raise the window; the host's answer is what shows.
test('the pin asks the host to keep the window on top, and to stop again', async () => {
  await (await app.browser.$('button[aria-label="窗口置顶"]')).click();
  await (await app.browser.$('button[aria-label="取消窗口置顶"]')).waitForExist({ timeout: 5000 });
  await (await app.browser.$('button[aria-label="取消窗口置顶"]')).click();
  await (await app.browser.$('button[aria-label="窗口置顶"]')).waitForExist({ timeout: 5000 });
});

test('the calendar shows today\'s words in the week and the month', async () => {
  const date = await today();
  await (await app.browser.$('button[aria-label="码字日历"]')).click();
  const dialog = await app.browser.$('[role="dialog"][aria-labelledby="writing-calendar-title"]');
  await dialog.waitForExist({ timeout: 5000 });
  const cell = await app.browser.$(`[data-day="${date}"]`);
  assert.equal(await cell.getAttribute('data-today'), 'true');
  assert.match(await cell.getAttribute('title'), new RegExp(`${date} · ${LINE_WORDS}字`));
  await pagePicture(app, 'calendar-week');
  await (await dialog.$('button=月历')).click();
  await waitFor('the month view', async () => (await (await dialog.$('[data-calendar-view]')).getAttribute('data-calendar-view')) === 'month');
  await pagePicture(app, 'calendar-month');
  await app.browser.keys('Escape');
  await waitFor('the calendar to close', async () => !(await dialog.isExisting()));

  // The English calendar, in the night theme.
  await app.browser.execute(() => {
    localStorage.setItem('tamsel-language', 'en');
    localStorage.setItem('tamsel-interface-theme', 'night');
  });
  await app.browser.refresh();
  await app.waitForPage();
  await waitForDesk(app);
  await (await app.browser.$('button[aria-label="Writing calendar"]')).click();
  await (await app.browser.$('button=Month')).click();
  await pagePicture(app, 'calendar-month-en-night');
  await app.browser.keys('Escape');
  await app.browser.execute(() => {
    localStorage.removeItem('tamsel-language');
    localStorage.removeItem('tamsel-interface-theme');
  });
}, { timeoutMs: 60_000 });
