// The AI key commands of the real app: the key goes to the desktop's
// keyring, survives a restart there, and is found nowhere else.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { filesHolding } from '../lib/files.mjs';
import { afterAll, test } from '../lib/harness.mjs';
import { startApp } from '../lib/app.mjs';

const app = await startApp();
afterAll(() => app.close());

const key = 'sk-e2e-never-in-a-file-7f3a';

function keyringEntry(account) {
  try {
    return execFileSync('secret-tool', ['lookup', 'service', 'com.tamsel.writer', 'account', account],
      { encoding: 'utf8', env: app.env });
  } catch {
    return null;
  }
}


test('a saved key is in the keyring only, survives a restart, and is removed by delete', async () => {
  assert.deepEqual(await app.value('ai_api_key_status'), { configured: false, source: 'none' });
  assert.equal(await app.value('save_ai_api_key', { apiKey: `  ${key}\n` }), null);
  assert.equal(keyringEntry('ai-api-key'), key);

  await app.restart();
  assert.deepEqual(await app.value('ai_api_key_status'), { configured: true, source: 'keychain' });
  assert.deepEqual(filesHolding(key, app.home), [], 'no file of the app holds the key');
  const inPage = await app.browser.execute((k) => JSON.stringify({ ...localStorage }).includes(k), key);
  assert.equal(inPage, false, 'the page never sees the key');

  assert.deepEqual(await app.call('save_ai_api_key', { apiKey: ' \u3000 ' }), { ok: false, error: 'API Key 不能为空' });
  assert.equal(await app.value('delete_ai_api_key'), null);
  assert.equal(keyringEntry('ai-api-key'), null);
  assert.deepEqual(await app.value('ai_api_key_status'), { configured: false, source: 'none' });
});
