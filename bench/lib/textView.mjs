// The native reference for typing: a GtkTextView (bench/bare_text_view.c) holding the chapter's
// text in a window of the app's size, with the editor's type.
import { spawn } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { sleep } from '../../e2e/lib/waiting.mjs';

export const TEXT_VIEW_TITLE = 'bare-text-view';

const ENTITIES = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'", nbsp: ' ' };

/** A chapter's stored HTML as plain text, a paragraph a line. */
export function plainText(html) {
  return html
    .replace(/<\/(p|h[1-6]|li|blockquote)>|<br\s*\/?>/g, '\n')
    .replace(/<[^>]*>/g, '')
    .replace(/&(#x[0-9a-f]+|#\d+|\w+);/gi, (whole, name) => {
      if (name[0] === '#') return String.fromCodePoint(name[1].toLowerCase() === 'x' ? parseInt(name.slice(2), 16) : Number(name.slice(1)));
      return ENTITIES[name] ?? whole;
    })
    .replace(/\n+$/, '');
}

/**
 * Runs `run(region)` with the text view open on `text`, `size` {width, height} and `look` (the
 * app editor's font); `region` is where the text view is in its window.
 */
export async function withTextView(ctx, { text, size, look }, run) {
  if (!ctx.textViewBinary) throw new Error('the GtkTextView reference was not built');
  const file = path.join(ctx.runDir, 'text-view-chapter.txt');
  writeFileSync(file, text);
  const font = [look?.fontFamily ?? 'serif', parseFloat(look?.fontSize) || 18, parseFloat(look?.lineHeight) || 32].map(String);
  const child = spawn(ctx.textViewBinary, [file, String(size.width), String(size.height), ...font], {
    env: ctx.harness.environmentFor(ctx.runDir), stdio: ['pipe', 'pipe', 'ignore'],
  });
  const exited = new Promise((resolve) => child.once('exit', resolve));
  try {
    const lines = createInterface({ input: child.stdout });
    const first = await Promise.race([
      new Promise((resolve) => lines.once('line', resolve)),
      exited.then(() => { throw new Error('the text view ended early'); }),
      sleep(30_000).then(() => { throw new Error('the text view did not show in 30 s'); }),
    ]);
    const shown = JSON.parse(first);
    return await run({ x: shown.x, y: shown.y, width: shown.width, height: shown.height });
  } finally {
    child.stdin.end();
    await Promise.race([exited, sleep(5000).then(() => child.kill('SIGKILL'))]);
  }
}
