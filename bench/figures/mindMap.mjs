// The story workspace's mind map of 500 nodes: switching the outline tab from its text view to
// the map (the canvas built, every node laid out and drawn, every connector drawn), against
// switching back to the text view of the same outline.
import { mkdtempSync } from 'node:fs';
import path from 'node:path';
import { errorText } from '../lib/figures.mjs';
import { pressTime } from '../lib/desk.mjs';

const SWITCHES = 5;
const PARTS = 20;
const BEATS_PER_PART = 24;

/** An outline of 20 parts of 24 beats each: 500 nodes. */
function outlineText() {
  const lines = [];
  for (let part = 1; part <= PARTS; part += 1) {
    lines.push(`## 第${part}部分`);
    for (let beat = 1; beat <= BEATS_PER_PART; beat += 1) lines.push(`- 情节${part}-${beat}`);
  }
  return lines.join('\n');
}
const NODES = PARTS * (BEATS_PER_PART + 1);

// One switch: a real click on the view button, timed from its press to the paint after `ready`.
async function timedSwitch(app, label, ready) {
  const marked = await app.browser.execute(`
    for (const old of document.querySelectorAll('[data-bench-target]')) old.removeAttribute('data-bench-target');
    const button = [...document.querySelectorAll('[role="dialog"] button[aria-pressed]')].find((b) => b.textContent.trim() === arguments[0]);
    if (!button) return false;
    button.setAttribute('data-bench-target', '');
    window.__bench.log.events.length = 0;
    window.__bench.armed = window.__bench.when(${ready.toString()}, 60000);
    window.__bench.armed.catch(() => {});
    return true;`, label);
  if (!marked) throw new Error(`no view button ${label}`);
  await app.browser.$('[data-bench-target]').click();
  const times = await app.browser.executeAsync((done) => window.__bench.armed.then(done, (error) => done({ error: String(error) })));
  if (times.error) throw new Error(times.error);
  const log = await app.browser.execute(() => window.__bench.log);
  return (times.painted ?? Number.NaN) - pressTime(log);
}

const mapDrawn = `() => document.querySelectorAll('.react-flow__node-story').length === ${NODES}
  && document.querySelectorAll('.react-flow__edge').length === ${NODES} ? 'drawn' : null`;
const textShown = `() => document.querySelector('textarea[aria-label="总体文字大纲"]')?.value.length > 0 ? 'shown' : null`;

export async function mindMapFigures(ctx, figures, deadline = Infinity) {
  const home = mkdtempSync(path.join(ctx.runDir, 'home-map-'));
  const { app } = await ctx.start(home);
  try {
    await app.browser.waitUntil(() => app.browser.execute(() => Boolean(document.querySelector('.ProseMirror[contenteditable="true"]'))), {
      timeout: 60_000, interval: 200, timeoutMsg: 'no desk',
    });
    const built = await app.browser.execute((text) => {
      window.dispatchEvent(new CustomEvent('tamsel-open-story-workspace', { detail: { tab: 'outline' } }));
      return new Promise((resolve) => setTimeout(() => {
        const area = document.querySelector('textarea[aria-label="总体文字大纲"]');
        if (!area) return resolve(false);
        Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set.call(area, text);
        area.dispatchEvent(new Event('input', { bubbles: true }));
        const create = [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === '生成思维导图');
        if (!create) return resolve(false);
        create.click();
        resolve(true);
      }, 500));
    }, outlineText());
    if (!built) {
      figures.missing('mind_map_500_open_and_layout', 'story workspace with a text outline not built');
      figures.missing('mind_map_500_text_view', 'story workspace with a text outline not built');
      return;
    }
    await app.browser.waitUntil(() => app.browser.execute(`return (${mapDrawn})() !== null;`), { timeout: 60_000, interval: 200, timeoutMsg: 'the map of 500 nodes was not drawn' });
    const map = [];
    const text = [];
    for (let i = 0; i < SWITCHES && (i === 0 || Date.now() < deadline); i += 1) {
      text.push(await timedSwitch(app, '文字大纲', textShown));
      map.push(await timedSwitch(app, '思维导图', mapDrawn));
    }
    figures.runs('mind_map_500_open_and_layout', map, 'ms', `view switch press to ${NODES} nodes and their connectors painted`);
    figures.runs('mind_map_500_text_view', text, 'ms', 'the same switch back to the text view of the same outline');
  } catch (error) {
    for (const name of ['mind_map_500_open_and_layout', 'mind_map_500_text_view']) if (!figures.has(name)) figures.missing(name, `failed: ${errorText(error)}`);
  } finally {
    await app.close({ keepHome: true }).catch(() => {});
  }
}
