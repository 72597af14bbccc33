// The local proofreading check of a 100,000-character chapter: the whole pass (paragraphs read from
// the document, the rules, the findings placed), as the editor itself times it 3 s after typing stops.
import { sleep } from '../../e2e/lib/waiting.mjs';
import { caretToEnd, openDesk } from '../lib/desk.mjs';
import { measure, withApp } from './desk.mjs';

const PASSES = 5;
const PASS_MEASURE = 'tamsel-proofreading-pass';
const CHECK_DELAY_MS = 3000;

const passDurations = (browser) =>
  browser.execute((name) => performance.getEntriesByName(name).map((entry) => entry.duration), PASS_MEASURE);

export async function proofreadingFigures(ctx, figures, deadline = Infinity) {
  const manifest = ctx.manifest('long');
  const long = manifest.chapters.find((chapter) => chapter.id === manifest.openChapterId);
  await withApp(ctx, ctx.seedHome('long'), async (app, options) => {
    const missing = await openDesk(app, long, options);
    if (missing) {
      figures.missing('proofreading_pass_100k_chapter', missing);
      return;
    }
    await measure(figures, 'proofreading_pass_100k_chapter', async () => {
      await caretToEnd(app);
      const runs = [];
      for (let pass = 0; pass < PASSES && (pass === 0 || Date.now() < deadline); pass += 1) {
        const before = (await passDurations(app.browser)).length;
        await app.browser.keys('，');
        const waitUntil = Date.now() + CHECK_DELAY_MS + 10_000;
        let durations = await passDurations(app.browser);
        while (durations.length <= before && Date.now() < waitUntil) {
          await sleep(250);
          durations = await passDurations(app.browser);
        }
        if (durations.length <= before) throw new Error('no proofreading pass ran after typing stopped');
        runs.push(durations.at(-1));
      }
      figures.runs('proofreading_pass_100k_chapter', runs, 'ms',
        `the local check's pass over a ${long.chars.toLocaleString('en-US')}-character chapter, run ${CHECK_DELAY_MS} ms after the last keystroke`);
    });
  });
}
