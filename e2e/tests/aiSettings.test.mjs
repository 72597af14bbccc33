// The AI section of the settings dialog in the real app, against the loopback AI provider: the
// writer configures the provider and a key, the connection test succeeds, and after a restart the
// key is still in the keyring and nowhere else (not in tamsel.db, local storage or any log).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { startAi } from '../../tests/fakes/client.mjs';
import { filesHolding } from '../lib/files.mjs';
import { afterAll, test } from '../lib/harness.mjs';
import { startApp } from '../lib/app.mjs';
import { pagePicture, waitForDesk } from '../lib/desk.mjs';
import { waitFor, waitForGone } from '../lib/waiting.mjs';

const KEY = 'sk-e2e-settings-key-5b1d9c';
const FAST_MODEL = 'fake-fast';
const QUALITY_MODEL = 'fake-quality';

const ai = await startAi();
await ai.setConfig({ apiKey: KEY });
const app = await startApp();
afterAll(async () => {
  await app.close();
  await ai.stop();
});

const SECTION = '[data-settings-sections] section[aria-label="AI 模型与 API"]';

async function openAiSettings() {
  await (await app.browser.$('button[aria-label="设置"]')).click();
  await (await app.browser.$(SECTION)).waitForExist({ timeout: 5000 });
  await app.browser.execute((selector) => document.querySelector(selector)?.scrollIntoView({ block: 'start' }), SECTION);
}

async function closeSettings() {
  await app.browser.keys('Escape');
  await waitForGone(app.browser, 'the dialog to close', '[role="dialog"]');
}

/** Sets a controlled field the way typing does (React listens for input events). */
async function fill(id, value) {
  await app.browser.execute((fieldId, text) => {
    const field = document.getElementById(fieldId);
    const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
    setter.call(field, text);
    field.dispatchEvent(new Event('input', { bubbles: true }));
  }, id, value);
}

const fieldValue = (id) => app.browser.execute((fieldId) => /** @type {HTMLInputElement | null} */ (document.getElementById(fieldId))?.value ?? null, id);
const keyStatus = () => app.browser.execute((selector) => document.querySelector(`${selector} [data-key-status]`)?.getAttribute('data-key-status') ?? null, SECTION);
const resultLine = () =>
  app.browser.execute((selector) => {
    const line = document.querySelector(`${selector} [data-message]`);
    return line ? `${line.getAttribute('data-message')}: ${line.textContent}` : null;
  }, SECTION);

const sectionButton = async (text) => (await app.browser.$(SECTION)).$(`button=${text}`);

async function pressInSection(text) {
  const button = await sectionButton(text);
  await button.waitForEnabled({ timeout: 5000 });
  await button.click();
}


test('configure the loopback provider and a key, test the connection, and find the key only in the keyring after a restart', async () => {
  await waitForDesk(app);
  await openAiSettings();
  await waitFor('the key status', async () => (await keyStatus()) === 'none');
  assert.equal(await (await sectionButton('测试当前连接')).isEnabled(), false, 'no test without a key');

  await (await app.browser.$(`${SECTION} [data-ai-provider="custom"]`)).click();
  await fill('ai-base-url', ai.url);
  await fill('ai-automatic-model', FAST_MODEL);
  await fill('ai-quality-model', QUALITY_MODEL);
  await fill('ai-api-key', `  ${KEY}  `);
  await pressInSection('保存密钥');
  await waitFor('the key to be saved', async () => (await resultLine()) === 'success: 已安全保存到系统凭据库。');
  assert.equal(await keyStatus(), 'keychain');
  assert.equal(await fieldValue('ai-api-key'), '', 'the key field is emptied');

  await ai.clearRequests();
  await pressInSection('测试当前连接');
  await waitFor('the connection test', async () => (await resultLine()) === 'success: 连接成功，塔姆塞已经可以使用 AI 了。', 20_000);
  await pagePicture(app, 'ai-settings-connected');

  const requests = await ai.requests();
  assert.equal(requests.length, 1, 'one request reached the provider');
  const [request] = requests;
  assert.equal(request.headers.authorization, `Bearer ${KEY}`);
  const body = JSON.parse(request.body);
  assert.equal(body.model, QUALITY_MODEL);
  assert.equal(body.messages[1].content, '这是 API 连接测试。请只回复：连接成功。');
  await closeSettings();

  await app.restart();
  await waitForDesk(app);
  await openAiSettings();
  await waitFor('the key status after the restart', async () => (await keyStatus()) === 'keychain');
  assert.deepEqual(
    [await fieldValue('ai-base-url'), await fieldValue('ai-automatic-model'), await fieldValue('ai-quality-model')],
    [ai.url, FAST_MODEL, QUALITY_MODEL],
    'the provider settings came back from tamsel.db',
  );
  assert.equal(
    await app.browser.execute(
      (selector) => document.querySelector(`${selector} [data-ai-provider="custom"]`)?.getAttribute('aria-pressed'),
      SECTION,
    ),
    'true',
  );
  await pagePicture(app, 'ai-settings-after-restart');

  assert.deepEqual(filesHolding(KEY, app.home), [], 'no file under HOME (tamsel.db, the web view\'s storage, logs) holds the key');
  const inPage = await app.browser.execute((key) => JSON.stringify({ ...localStorage, ...sessionStorage }).includes(key), KEY);
  assert.equal(inPage, false, 'local storage never holds the key');
  assert.equal(app.driverLog.join('').includes(KEY), false, 'the app and driver output never hold the key');
  const inKeyring = execFileSync('secret-tool', ['lookup', 'service', 'com.tamsel.writer', 'account', 'ai-api-key'], { encoding: 'utf8', env: app.env });
  assert.equal(inKeyring, KEY, 'the keyring holds the trimmed key');
  await closeSettings();
});
