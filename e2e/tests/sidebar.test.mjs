// The directory sidebar and the bookshelf in the real app: a second work, a volume, a chapter
// dragged into it with the mouse, the order after a restart, and covers compressed by the page's
// own engine.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { afterAll, test } from '../lib/harness.mjs';
import { pagePicture } from '../lib/desk.mjs';
import { isInPage, waitFor } from '../lib/waiting.mjs';
import { startApp } from '../lib/app.mjs';
import { storedRows } from '../lib/files.mjs';
import { dragAndHold, dragWithMouse } from '../lib/pointer.mjs';
import { encodePng } from './sidebarPng.mjs';

const app = await startApp();
afterAll(() => app.close());
let b = app.browser;

// Screenshots are taken once images are decoded and two frames have been drawn.
async function screenshot(name) {
  await app.browser.executeAsync((done) => {
    Promise.all([...document.images].map((img) => img.decode().catch(() => undefined))).then(() => done());
  });
  return pagePicture(app, name);
}

/** Each directory section as "title: chapter | chapter". */
function directory() {
  return app.browser.execute(() =>
    [...document.querySelectorAll('[data-directory-section]')].map((section) => {
      const title = section.querySelector('button[aria-expanded]')?.getAttribute('aria-label');
      const rows = [...section.querySelectorAll('[data-chapter-row] button[aria-current], [data-chapter-row] button.text-left')]
        .map((row) => row.querySelector('.line-clamp-2')?.textContent);
      return `${title}: ${rows.join(' | ')}`;
    }),
  );
}

const openNovelName = () =>
  app.browser.execute(() => {
    const list = /** @type {HTMLSelectElement | null} */ (document.querySelector('select[aria-label="当前小说"]'));
    return list?.selectedOptions[0]?.textContent ?? null;
  });

async function waitForDesk() {
  await waitFor('the directory sidebar', () => app.browser.execute(() => Boolean(document.querySelector('[data-directory-row], [data-chapter-row]'))), 30_000);
}

function storedOrder(novelName) {
  return storedRows(path.join(app.dataDir, 'tamsel.db'), `
    SELECT c.title AS chapter, v.title AS volume FROM chapters c
    JOIN novels n ON n.id = c.novel_id LEFT JOIN volumes v ON v.id = c.volume_id
    WHERE n.name = '${novelName}' ORDER BY c.position`);
}

test('a second work, a volume and a chapter dragged into it keep their order after a restart', async () => {
  await waitForDesk();
  await screenshot('sidebar-first-start');

  await (await b.$('[data-directory-sidebar] button[aria-label="新建小说"]')).click();
  const nameField = await b.$('input[aria-label="新建小说"]');
  assert.equal(await nameField.getValue(), '未命名小说');
  await nameField.setValue('第二部');
  await b.keys('Enter');
  await waitFor('the second work to open', async () => (await openNovelName()) === '第二部');
  assert.match(await (await b.$('[data-directory-sidebar]')).getText(), /2 个作品/);

  await (await b.$('button=新建一章')).click();
  await waitFor('a second chapter', async () => (await directory())[0]?.includes('第二章：未命名'));
  await (await b.$('button=新建分卷')).click();
  await (await b.$('input[placeholder="例如：第一卷 初见"]')).setValue('第一卷');
  await b.keys('Enter');
  await waitFor('the volume', async () => (await directory()).length === 2);
  assert.deepEqual(await directory(), ['未分卷: 第一章：未命名 | 第二章：未命名', '第一卷: ']);

  const volumeId = await b.execute(() => document.querySelectorAll('[data-directory-section]')[1]?.getAttribute('data-directory-section'));
  await dragWithMouse(b, await b.$('[aria-label="拖动“第二章：未命名”"]'), await b.$(`[data-drop-volume="${volumeId}"][data-drop-index="0"]`));
  await waitFor('the chapter in the volume', async () => (await directory())[1] === '第一卷: 第二章：未命名');
  await waitFor('the directory to be saved', async () => (await (await b.$('[data-directory-sidebar]')).getText()).includes('目录已保存'));
  assert.deepEqual(await directory(), ['未分卷: 第一章：未命名', '第一卷: 第二章：未命名']);

  await (await b.$('button[aria-label="“第二章：未命名”的更多操作"]')).click();
  await screenshot('sidebar-volume-menu');
  await b.keys('Escape');

  await app.restart();
  b = app.browser;
  await waitForDesk();
  await waitFor('the second work to open again', async () => (await openNovelName()) === '第二部');
  assert.deepEqual(await directory(), ['未分卷: 第一章：未命名', '第一卷: 第二章：未命名']);
  assert.deepEqual(storedOrder('第二部'), [
    { chapter: '第一章：未命名', volume: null },
    { chapter: '第二章：未命名', volume: '第一卷' },
  ]);
  await screenshot('sidebar-after-restart');
}, { timeoutMs: 150_000 });

/**
 * Drags the chapter titled `title` by its handle over the element `selector`, at `fraction` of its
 * height from the top; takes the picture `name` while holding it there, then drops it.
 */
async function dropOver(title, selector, fraction, name) {
  const box = await b.execute((css) => {
    const rect = document.querySelector(css).getBoundingClientRect();
    return { x: rect.left + rect.width / 2, top: rect.top, height: rect.height };
  }, selector);
  const release = await dragAndHold(b, await b.$(`[aria-label="拖动“${title}”"]`), box.x, box.top + box.height * fraction, 600);
  const shown = await b.execute(() => [...document.querySelectorAll('.bg-saffel-400, .ring-saffel-400')].map((element) =>
    element.hasAttribute('data-drop-head') ? `header ${element.closest('[data-directory-section]').getAttribute('data-directory-section')}` : `gap ${element.getAttribute('data-drop-index')}`));
  await screenshot(name);
  await release();
  return shown;
}

test('a chapter dropped on a row goes before or after it, one dropped on a volume header to the end of that volume', async () => {
  await (await b.$('button=新建一章')).click();
  await waitFor('a third chapter', async () => (await directory())[0] === '未分卷: 第一章：未命名 | 第三章：未命名');
  const rowOf = async (title) => `[data-chapter-row="${await b.execute((t) =>
    [...document.querySelectorAll('[data-chapter-row]')].find((row) => row.querySelector('.line-clamp-2')?.textContent === t)?.getAttribute('data-chapter-row'), title)}"]`;
  const volumeId = await b.execute(() => document.querySelectorAll('[data-directory-section]')[1]?.getAttribute('data-directory-section'));

  assert.deepEqual(await dropOver('第三章：未命名', await rowOf('第一章：未命名'), 0.25, 'sidebar-drag-over-upper-half'), ['gap 0']);
  await waitFor('the third chapter first', async () => (await directory())[0] === '未分卷: 第三章：未命名 | 第一章：未命名');

  const header = `[data-directory-section="${volumeId}"] [data-drop-head]`;
  assert.deepEqual(await dropOver('第三章：未命名', header, 0.5, 'sidebar-drag-over-volume-header'), [`header ${volumeId}`]);
  await waitFor('the third chapter last in the volume', async () => (await directory())[1] === '第一卷: 第二章：未命名 | 第三章：未命名');

  assert.deepEqual(await dropOver('第二章：未命名', await rowOf('第三章：未命名'), 0.75, 'sidebar-drag-over-lower-half'), ['gap 2']);
  await waitFor('the second chapter after the third', async () => (await directory())[1] === '第一卷: 第三章：未命名 | 第二章：未命名');
  await waitFor('the directory to be saved', async () => (await (await b.$('[data-directory-sidebar]')).getText()).includes('目录已保存'));
  assert.deepEqual(storedOrder('第二部'), [
    { chapter: '第一章：未命名', volume: null },
    { chapter: '第三章：未命名', volume: '第一卷' },
    { chapter: '第二章：未命名', volume: '第一卷' },
  ]);
}, { timeoutMs: 90_000 });

// 1000 × 1000: red and blue 100 px bands at the sides, green between, a transparent square in the middle.
function testCover() {
  return encodePng(1000, 1000, (x, y) => {
    if (x < 100) return [255, 0, 0, 255];
    if (x >= 900) return [0, 0, 255, 255];
    if (x >= 400 && x < 600 && y >= 400 && y < 600) return [0, 0, 0, 0];
    return [0, 160, 0, 255];
  });
}

async function uploadCover(workName, file) {
  if (!(await b.$('[role="dialog"][aria-label="我的书架"]').isExisting())) await (await b.$('button=打开书架')).click();
  const menuButton = await b.$(`button[aria-label="“${workName}”更多操作"]`);
  if (!(await b.$('[data-bookshelf-menu] [role="menu"]').isExisting())) await menuButton.click();
  await (await b.$('button=上传封面')).click();
  // The web view under the driver opens no chooser window; the file goes to the input as the chooser would give it.
  await (await b.$('[data-cover-input]')).addValue(file);
}

/** The app's own message box (never the web view's): its text, then it is closed with 确定. */
async function alertText() {
  const box = await waitFor('a message', async () => {
    const dialog = await b.$('[role="dialog"][aria-label="塔姆塞"]');
    return (await dialog.isExisting()) ? dialog : null;
  });
  const text = await (await box.$('p')).getText();
  await assert.rejects(() => b.getAlertText());
  await (await box.$('button=确定')).click();
  return text;
}

test('a cover is cut to the centre 4:5, drawn at 720 × 900 as JPEG, transparency in #FFF8E7', async () => {
  const file = path.join(app.home, 'cover.png');
  writeFileSync(file, testCover());
  await uploadCover('第二部', file);
  const cover = await waitFor('the cover image', () =>
    b.executeAsync((done) => {
      const img = /** @type {HTMLImageElement | null} */ (document.querySelector('[data-work-card] [data-book-cover="image"] img'));
      if (!img) return done(null);
      img.decode().then(() => {
        const canvas = document.createElement('canvas');
        canvas.width = img.naturalWidth;
        canvas.height = img.naturalHeight;
        const context = canvas.getContext('2d');
        context.drawImage(img, 0, 0);
        const at = (x, y) => [...context.getImageData(x, y, 1, 1).data.slice(0, 3)];
        done({
          prefix: img.src.slice(0, 23),
          length: img.src.length,
          width: img.naturalWidth,
          height: img.naturalHeight,
          left: at(3, 100),
          right: at(716, 800),
          middle: at(360, 450),
          menuOpen: Boolean(document.querySelector('[data-bookshelf-menu] [role="menu"]')),
        });
      }, () => done(null));
    }),
  );
  assert.equal(cover.prefix, 'data:image/jpeg;base64,');
  assert.ok(cover.length <= 430000, `cover of ${cover.length} characters`);
  assert.equal(cover.width, 720);
  assert.equal(cover.height, 900);
  const near = (actual, expected) => actual.every((value, index) => Math.abs(value - expected[index]) <= 12);
  // The red and blue bands fall outside the centre 800 × 1000 crop.
  assert.ok(near(cover.left, [0, 160, 0]), `left edge ${cover.left}`);
  assert.ok(near(cover.right, [0, 160, 0]), `right edge ${cover.right}`);
  assert.ok(near(cover.middle, [255, 248, 231]), `transparent middle ${cover.middle}`);
  assert.equal(cover.menuOpen, false, 'the menu closes after the upload');
  await screenshot('bookshelf-with-cover');
}, { timeoutMs: 60_000 });

// Made in the page: a file handed over by the driver would block the driver while the message is open.
async function chooseGeneratedCover(size) {
  await b.executeAsync((byteCount, done) => {
    const canvas = document.createElement('canvas');
    canvas.width = 8;
    canvas.height = 10;
    const context = canvas.getContext('2d');
    context.fillStyle = '#c87828';
    context.fillRect(0, 0, 8, 10);
    canvas.toBlob((png) => {
      // A valid PNG padded after its end to the size asked for: decoders stop at the end chunk.
      const file = new File([png, new Uint8Array(byteCount - png.size)], 'cover.png', { type: 'image/png' });
      const input = /** @type {HTMLInputElement} */ (document.querySelector('[data-cover-input]'));
      const transfer = new DataTransfer();
      transfer.items.add(file);
      input.files = transfer.files;
      setTimeout(() => input.dispatchEvent(new Event('change', { bubbles: true })), 50);
      done();
    }, 'image/png');
  }, size);
}

test('a source of exactly 12 MiB is taken, one byte more is refused before decoding', async () => {
  const limit = 12 * 1024 * 1024;
  const coverSource = () => b.execute(() => /** @type {HTMLImageElement | null} */ (document.querySelector('[data-work-card] [data-book-cover="image"] img'))?.src ?? '');
  const before = await coverSource();
  await (await b.$('button[aria-label="“第二部”更多操作"]')).click();
  await (await b.$('button=上传封面')).click();
  await chooseGeneratedCover(limit + 1);
  assert.equal(await alertText(), '原图不能超过 12MB。');
  assert.equal(await coverSource(), before);

  await chooseGeneratedCover(limit);
  const after = await waitFor('the new cover', async () => {
    const src = await coverSource();
    return src !== before && src.startsWith('data:image/jpeg') ? src : null;
  });
  assert.ok(after.length <= 430000);
}, { timeoutMs: 60_000 });

test('the bookshelf lists both works, and deleting one needs its exact name', async () => {
  const names = await b.execute(() => [...document.querySelectorAll('[data-work-card] .truncate.font-semibold')].map((n) => n.textContent));
  assert.deepEqual([...names].sort(), ['我的小说', '第二部'].sort());
  await (await b.$('button[aria-label="“我的小说”更多操作"]')).click();
  await (await b.$('button=删除小说')).click();
  const box = await b.$('[role="dialog"][aria-label="删除“我的小说”"]');
  const field = await box.$('input');
  const confirm = await box.$('button=确认删除');
  await field.setValue('我的 小说');
  assert.equal(await confirm.isEnabled(), false);
  await field.setValue('我的小说');
  assert.equal(await confirm.isEnabled(), true);
  await screenshot('bookshelf-delete-confirmation');
  await confirm.click();
  await waitFor('one work left', async () => (await b.$$('[data-work-card]')).length === 1);
  // The work leaves the shelf before its confirmation closes; Escape meant for the bookshelf
  // would otherwise close only the confirmation on a busy machine.
  await box.waitForExist({ reverse: true, timeout: 10_000 });
  await b.keys('Escape');
  assert.equal(await openNovelName(), '第二部');
}, { timeoutMs: 60_000 });

test('deleting a chapter asks in the app\'s own box titled 塔姆塞, once its menu has closed', async () => {
  // The bookshelf closed by the test before may still be on its way out on a busy machine.
  await b.$('[role="dialog"]').waitForExist({ reverse: true, timeout: 10_000 });
  await (await b.$('button=新建一章')).click();
  const menuButton = await waitFor('a chapter menu button', async () => {
    const buttons = await b.$$('[data-chapter-row] button[aria-label$="的更多操作"]');
    return buttons.length >= 2 ? buttons[buttons.length - 1] : null;
  });
  const rowsBefore = (await b.$$('[data-chapter-row]')).length;
  await menuButton.click();
  await (await (await b.$('[role="menu"]')).$('button=删除')).click();
  const box = await b.$('[role="dialog"][aria-label="塔姆塞"]');
  await box.waitForExist({ timeout: 5000 });
  assert.equal(await isInPage(b, '[role="menu"]'), false);
  assert.match(await (await box.$('p')).getText(), /^确定删除“.+”吗？删除后无法恢复。$/);
  await assert.rejects(() => b.getAlertText());
  // The box keeps the keyboard: Tab stays on its two buttons.
  await b.keys('Tab');
  await b.keys('Tab');
  assert.equal(await b.execute(() => Boolean(document.activeElement?.closest('[aria-label="塔姆塞"]'))), true);
  await screenshot('app-confirmation');
  await b.keys('Escape');
  await box.waitForExist({ reverse: true, timeout: 5000 });
  assert.equal((await b.$$('[data-chapter-row]')).length, rowsBefore);

  await menuButton.click();
  await (await (await b.$('[role="menu"]')).$('button=删除')).click();
  await (await box.$('button=确定')).click();
  await waitFor('the chapter to go', async () => (await b.$$('[data-chapter-row]')).length === rowsBefore - 1);
}, { timeoutMs: 60_000 });
