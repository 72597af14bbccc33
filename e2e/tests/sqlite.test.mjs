// Local mode keeps the library in tamsel.db and mirrors it as Markdown files:
// a chapter written in the real app is there after a restart, in the
// database and in 小说/<work>/章节/001-….md.
//
// With the writing desk on the page the chapter is typed into the chapter
// editor. Without it (a build whose desk is not there yet) the page runs the
// front end's own SQLite repository, bundled from frontend/storage, over the
// real bridge.
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { afterAll, test } from '../lib/harness.mjs';
import { waitForDesk } from '../lib/desk.mjs';
import { waitFor } from '../lib/waiting.mjs';
import { repoRoot, startApp } from '../lib/app.mjs';
import { storedRows } from '../lib/files.mjs';

const app = await startApp();
afterAll(() => app.close());

const databaseFile = () => path.join(app.dataDir, 'tamsel.db');
const novelsFolder = () => path.join(app.dataDir, '小说');

const query = (sql) => storedRows(databaseFile(), sql);

/** Every chapter file of every novel: [{ novel, name, text }]. */
function chapterFiles() {
  const files = [];
  if (!existsSync(novelsFolder())) return files;
  for (const novel of readdirSync(novelsFolder())) {
    const folder = path.join(novelsFolder(), novel, '章节');
    if (!existsSync(folder)) continue;
    for (const name of readdirSync(folder)) files.push({ novel, name, text: readFileSync(path.join(folder, name), 'utf8') });
  }
  return files;
}

// The repository module of the front end as one script for the page.
async function repositoryScript() {
  const require = createRequire(path.join(repoRoot, 'frontend', 'package.json'));
  const esbuild = require('esbuild');
  const result = await esbuild.build({
    entryPoints: [path.join(repoRoot, 'frontend', 'storage', 'sqliteRepository.ts')],
    bundle: true,
    write: false,
    format: 'iife',
    globalName: 'tamselSqliteModule',
    platform: 'browser',
    target: 'es2022',
    define: { __TAMSEL_STORAGE_MODE__: '"local"' },
    logLevel: 'silent',
  });
  return `${result.outputFiles[0].text}\nwindow.tamselSqliteModule = tamselSqliteModule;`;
}

/**
 * Runs `steps` (a function of the repository and `args`) in the page against a fresh
 * repository. The page's policy allows no eval, so the function goes in as script text.
 */
async function inPage(script, steps, ...args) {
  const reply = await app.browser.executeAsync(`${script}
    const done = arguments[arguments.length - 1];
    window.tamselSqliteModule.SqliteRepository()
      .then((repository) => (${steps.toString()})(repository, ${JSON.stringify(args)}))
      .then((value) => done({ value: value ?? null }), (error) => done({ error: String(error?.message ?? error) }));`);
  if (reply.error) throw new Error(reply.error);
  return reply.value;
}

const CHAPTER_TITLE = '第一章 雨夜';
const PARAGRAPHS = ['雨下了一整夜。', '她没有回头，把信折好放进了怀里。'];

// Whether the desk opened with its chapter editor.
function hasChapterEditor() {
  return waitForDesk(app).then(() => true, () => false);
}

async function writeWithEditor() {
  const editor = await app.browser.$('.ProseMirror[contenteditable="true"]');
  await editor.click();
  await app.browser.keys(['Control', 'End']);
  await app.browser.keys(PARAGRAPHS[0]);
  await app.browser.keys('Enter');
  await app.browser.keys(PARAGRAPHS[1]);
  // The editor saves 2 s after the last change.
  await waitFor('the autosave to reach tamsel.db', () =>
    query('SELECT content FROM chapters').some((row) => row.content.includes(PARAGRAPHS[1])));
}

async function writeWithRepository(script) {
  await inPage(script, async (repository, [title, paragraphs]) => {
    const now = new Date().toISOString();
    const novel = {
      id: `novel-${Date.now()}-e2e`, name: '雨夜来信', folderName: '雨夜来信', coverImage: null,
      projectType: 'novel', createdAt: now, updatedAt: now,
    };
    await repository.saveNovel(novel);
    await repository.saveCurrentNovelId(novel.id);
    await repository.saveChapter({
      id: `chapter-${Date.now()}-e2e`, novelId: novel.id, volumeId: null, position: 0, title,
      content: paragraphs.map((text) => `<p>${text}</p>`).join(''), summary: '', outline: [], eventCards: [],
      analysisSignature: '', analysisUpdatedAt: null, review: null, reviewedAt: null, aiHistory: [],
      createdAt: now, updatedAt: now,
    });
  }, CHAPTER_TITLE, PARAGRAPHS);
}

test('a chapter written in the app is in tamsel.db and in its Markdown file after a restart', async () => {
  const script = await repositoryScript();
  const withEditor = await hasChapterEditor();
  console.log(withEditor ? '# writing through the chapter editor' : '# no chapter editor on the page: writing through the SQLite repository');
  if (withEditor) await writeWithEditor();
  else await writeWithRepository(script);

  await app.restart();
  // The restarted page has read the library once its desk is open.
  if (withEditor) await waitForDesk(app);

  // The restarted app reads the chapter back from the database.
  const loaded = await inPage(script, async (repository) => {
    const state = await repository.load();
    return state.chapters.map((chapter) => chapter.content);
  });
  assert.ok(loaded.some((content) => content.includes(PARAGRAPHS[1])), `chapters loaded after the restart: ${JSON.stringify(loaded)}`);

  await app.endSession();
  const rows = query('SELECT chapters.title, chapters.content, chapters.position, novels.folder_name AS folder FROM chapters JOIN novels ON novels.id = chapters.novel_id');
  const row = rows.find((candidate) => candidate.content.includes(PARAGRAPHS[1]));
  assert.ok(row, `a chapter row in tamsel.db holds the text: ${JSON.stringify(rows)}`);
  assert.ok(row.content.includes(PARAGRAPHS[0]));

  const number = String(row.position + 1).padStart(3, '0');
  const files = chapterFiles().filter((file) => file.novel === row.folder);
  const file = files.find((candidate) => candidate.name.startsWith(`${number}-`) && candidate.name.endsWith('.md'));
  assert.ok(file, `小说/${row.folder}/章节/${number}-….md among ${JSON.stringify(files.map((f) => f.name))}`);
  if (!withEditor) assert.equal(file.name, `001-${CHAPTER_TITLE}.md`);
  assert.ok(file.text.startsWith(`# ${row.title}\n\n`), file.text);
  // A paragraph a line, as the book reads.
  assert.ok(file.text.includes(PARAGRAPHS.join('\n\n')), `the file holds the chapter text: ${file.text}`);
}, { timeoutMs: 120_000 });
