// The cloud edition's test build against a loopback cloud service of its own, both
// stopped after the file's tests.
import { existsSync } from 'node:fs';
import path from 'node:path';
import { afterAll } from './harness.mjs';
import { repoRoot, startApp } from './app.mjs';
import { startCloud } from '../../tests/fakes/client.mjs';
import { nextFrames, waitFor } from './waiting.mjs';

export async function startCloudApp() {
  const binary = path.resolve(process.env.TAMSEL_CLOUD_TEST_BINARY ?? path.join(repoRoot, 'build', 'tamsel-cloud-test'));
  if (!existsSync(binary)) throw new Error(`${binary} is missing: run 'make cloud-test-build' first`);
  const cloud = await startCloud();
  const app = await startApp({ binary, env: { TAMSEL_TEST_CLOUD_ORIGIN: cloud.origin, TAMSEL_TEST_CLOUD_CA: cloud.caFile } });
  afterAll(async () => {
    await app.close();
    await cloud.stop();
  });
  return { app, cloud };
}

/**
 * Waits until the desk has decided whether the bookshelf opens on entry (once per sign-in): its
 * mark is in sessionStorage, and the frames after it are drawn.
 */
export async function waitForEntryBookshelf(browser) {
  await waitFor('the bookshelf on entry to be decided', () => browser.execute(() =>
    Object.keys(sessionStorage).some((key) => key.startsWith('tamsel-bookshelf-entry:'))));
  await nextFrames(browser);
}
