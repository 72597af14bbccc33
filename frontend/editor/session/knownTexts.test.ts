// When the buffer counts as the stored text: by document where the store's text is known by one, by
// HTML otherwise, with the surface's tidied form of a loaded text standing for that text.
import { afterAll, describe, expect, it } from 'vitest';
import { createTestEditor } from '../../testing/fakeEditorLibrary';
import { EditorBuffer } from '../editorBuffer';
import { KnownTexts } from './knownTexts';

const editor = createTestEditor();
afterAll(() => editor.destroy());

function docOf(html: string) {
  editor.commands.setContent(html, { emitUpdate: false });
  return editor.state.doc;
}

const STORED = '<div>旧格式</div>';
const TIDIED = '<p>旧格式</p>';
const loadedDoc = docOf(STORED);
const savedDoc = docOf('<p>存过的</p>');
const changedDoc = docOf('<p>旧格式改过</p>');
const tidiedDoc = docOf(TIDIED);

function known(saved: boolean): KnownTexts {
  const texts = new KnownTexts();
  texts.rememberLoad(STORED, TIDIED, loadedDoc);
  if (saved) texts.rememberSave('<p>存过的</p>', savedDoc);
  return texts;
}

describe('the stored text and the buffer', () => {
  const cases: Array<[string, boolean, EditorBuffer, string, boolean]> = [
    ['the loaded document', false, EditorBuffer.ofDocument('a', loadedDoc), STORED, true],
    ['a changed document, while the store holds the loaded text', false, EditorBuffer.ofDocument('a', changedDoc), STORED, false],
    ['the loaded text taken as HTML', false, EditorBuffer.ofHtml('a', STORED), STORED, true],
    ['the surface’s tidied HTML of the loaded text', false, EditorBuffer.ofHtml('a', TIDIED), STORED, true],
    ['the tidied HTML against a text stored elsewhere', false, EditorBuffer.ofHtml('a', TIDIED), '<p>别处的</p>', false],
    ['a document against a text stored elsewhere, by its HTML', false, EditorBuffer.ofDocument('a', tidiedDoc), TIDIED, true],
    ['the saved document', true, EditorBuffer.ofDocument('a', savedDoc), '<p>存过的</p>', true],
    ['the loaded document once another text was saved', true, EditorBuffer.ofDocument('a', loadedDoc), '<p>存过的</p>', false],
  ];

  it.each(cases)('%s', (_name, saved, buffer, stored, same) => {
    expect(known(saved).sameAsStored(buffer, stored)).toBe(same);
  });

  it('a load forgets the text saved before it', () => {
    const texts = known(true);
    texts.rememberLoad('<p>第二章</p>', '<p>第二章</p>', docOf('<p>第二章</p>'));
    expect(texts.documentShows(savedDoc, '<p>存过的</p>')).toBe(false);
    expect(texts.surfaceShows(TIDIED, STORED)).toBe(false);
  });
});
