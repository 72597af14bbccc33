// The AI assistant of the real app against the loopback AI provider (tests/fakes/ai): the provider
// chosen in the settings, and a quick action run until its answer or its error is shown.
import { waitFor } from './waiting.mjs';

export const ASSISTANT_PANEL = '[data-assistant-panel]';
// The loopback provider answers at once; the time goes to the app on a busy machine.
export const PROVIDER_WAIT = 45_000;

/** Chooses the local provider at `url` in the settings dialog, and closes the dialog. */
export async function useLoopbackProvider(app, url) {
  const b = app.browser;
  await (await b.$('button[aria-label="设置"]')).click();
  const section = await b.$('[data-settings-sections] section[aria-label="AI 模型与 API"]');
  await section.waitForExist({ timeout: 5000 });
  await (await section.$('[data-ai-provider="ollama"]')).click();
  await b.execute((address) => {
    const field = document.getElementById('ai-base-url');
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(field, address);
    field.dispatchEvent(new Event('input', { bubbles: true }));
  }, url);
  await (await section.$('button=保存模型设置')).click();
  await waitFor('the models to be saved', async () => (await section.getText()).includes('已启用本地 Ollama'));
  await b.keys('Escape');
  await waitFor('the settings to close', () => b.execute(() => !document.querySelector('[role="dialog"]')));
}

const replyText = (b) => b.execute(() => document.querySelector('[data-reply-area]')?.textContent ?? '');

/** Clicks quick action `id` once it can run, and waits until the reply area shows a new answer or error. */
export async function runQuickAction(app, id) {
  const b = app.browser;
  const button = await (await b.$(ASSISTANT_PANEL)).$(`[data-quick-action="${id}"]`);
  // The buttons rest while any request of the panel runs (the background story memory too).
  await button.waitForEnabled({ timeout: PROVIDER_WAIT });
  const before = await replyText(b);
  await button.click();
  await waitFor(`the answer to ${id}`, async () => {
    const idle = await b.execute(() => !document.querySelector('[data-thinking]'));
    const text = await replyText(b);
    return idle && text !== '' && text !== before;
  }, PROVIDER_WAIT);
}
