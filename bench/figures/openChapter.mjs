// Opening a 180,000-character chapter (the novel import's section cap) from the directory, against
// the bare editor page setting the same content. The chapter is added to a copy of the long
// novel's database, made of its 100,000-character chapter's paragraphs.
import { execFileSync } from 'node:child_process';
import { chapterHtml, editorLook, openInBare, withBareEditor } from '../lib/bareEditor.mjs';
import { openDesk, switchTo } from '../lib/desk.mjs';
import { errorText } from '../lib/figures.mjs';
import { measure, repeat, withApp } from './desk.mjs';

const OPEN_CHARS = 180_000;
const OPENS = 5;
const OPENING = '这一章有十八万字，从这里开始。';

const quote = (text) => `'${text.replaceAll("'", "''")}'`;

/** Paragraphs of `html` repeated, after an opening line of its own, until the text has `chars` characters. */
function chapterOf(html, chars) {
  const paragraphs = html.match(/<p[\s>][\s\S]*?<\/p>/g) ?? [];
  if (paragraphs.length === 0) throw new Error('the long chapter has no paragraphs');
  const pieces = [`<p>${OPENING}</p>`];
  let length = OPENING.length;
  for (let i = 0; length < chars; i += 1) {
    const paragraph = paragraphs[i % paragraphs.length];
    pieces.push(paragraph);
    length += paragraph.replace(/<[^>]*>/g, '').length;
  }
  return pieces.join('');
}

/** Adds the chapter after the last one of the long novel in `home`'s database; answers it as the driver needs it. */
function addChapter(ctx, home, beside, html) {
  const chapter = { id: 'chapter-bench-open-180k', title: '十八万字的一章', firstParagraph: OPENING, chars: OPEN_CHARS };
  const sql = `INSERT INTO chapters (id, novel_id, title, content, summary, position, created_at, updated_at, volume_id) `
    + `SELECT ${quote(chapter.id)}, novel_id, ${quote(chapter.title)}, ${quote(html)}, '', `
    + `(SELECT MAX(position) + 1 FROM chapters), created_at, updated_at, volume_id FROM chapters WHERE id = ${quote(beside.id)};`;
  execFileSync('sqlite3', [ctx.databaseOf(home)], { input: sql });
  return chapter;
}

export async function openChapterFigures(ctx, figures, deadline = Infinity) {
  const manifest = ctx.manifest('long');
  const long = manifest.chapters.find((chapter) => chapter.id === manifest.openChapterId);
  const short = manifest.chapters[0];
  const html = chapterOf(chapterHtml(ctx, 'long', long.id), OPEN_CHARS);
  const home = ctx.seedHome('long');
  const chapter = addChapter(ctx, home, long, html);
  let look = null;
  await withApp(ctx, home, async (app, options) => {
    const missing = await openDesk(app, long, options);
    if (missing) {
      figures.missing('open_chapter_180k', missing);
      return;
    }
    look = await editorLook(app.browser);
    await measure(figures, 'open_chapter_180k', async () => {
      const runs = await repeat(OPENS, deadline, async () => {
        const ms = await switchTo(app, chapter);
        await switchTo(app, short);
        return ms;
      });
      figures.runs('open_chapter_180k', runs, 'ms', `directory press to the ${OPEN_CHARS.toLocaleString('en-US')}-character chapter painted`);
    });
  });
  await withBareEditor(ctx, look, async (bare) => {
    const runs = await repeat(OPENS, deadline, async () => {
      const ms = await openInBare(bare, html);
      await openInBare(bare, '<p></p>');
      return ms;
    });
    figures.runs('open_chapter_180k_bare_editor', runs, 'ms', 'the same content set in the bare editor page, to the paint after it');
  }).catch((error) => figures.missing('open_chapter_180k_bare_editor', `failed: ${errorText(error)}`));
}
