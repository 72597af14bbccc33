import { describe, expect, it } from 'vitest';
import { createTestEditor } from '../../testing/fakeEditorLibrary';

function roundTrip(html: string): string {
  const editor = createTestEditor(html);
  try {
    return editor.getHTML();
  } finally {
    editor.destroy();
  }
}

describe('chapter HTML read through the schema and written back', () => {
  it.each([
    ['plain paragraphs', '<p>第一段</p><p>第二段</p>', '<p>第一段</p><p>第二段</p>'],
    ['headings of levels 1 to 3 with a line height', '<h1>一</h1><h2 data-line-height="compact">二</h2><h3>三</h3>', '<h1>一</h1><h2 data-line-height="compact">二</h2><h3>三</h3>'],
    ['a level 4 heading becomes a paragraph', '<h4>四</h4>', '<p>四</p>'],
    ['paragraph size and spacing', '<p data-text-size="large" data-line-height="spacious">大</p>', '<p data-text-size="large" data-line-height="spacious">大</p>'],
    ['an unknown text size reads as normal', '<p data-text-size="huge">x</p>', '<p>x</p>'],
    ['an unknown line height reads as default', '<p data-line-height="double">x</p>', '<p>x</p>'],
    ['default values are left out', '<p data-text-size="normal" data-line-height="default">x</p>', '<p>x</p>'],
    ['a text size on a heading is dropped', '<h2 data-text-size="small">x</h2>', '<h2>x</h2>'],
    ['quotes, rules and lists', '<blockquote><p>引</p></blockquote><hr><ul><li><p>点</p></li></ul><p></p>', '<blockquote><p>引</p></blockquote><hr><ul><li><p>点</p></li></ul><p></p>'],
    ['an ordered list keeps a start other than 1 and nothing else', '<ol start="3" type="a"><li>c</li></ol><p></p>', '<ol start="3"><li><p>c</p></li></ol><p></p>'],
    ['an ordered list with an unreadable start starts at 1', '<ol start="x"><li>a</li></ol><p></p>', '<ol><li><p>a</p></li></ol><p></p>'],
    ['marks in their own tags', '<p><b>粗</b><i>斜</i><del>删</del><u>下</u><code>码</code>a<br>b</p>', '<p><strong>粗</strong><em>斜</em><s>删</s><u>下</u><code>码</code>a<br>b</p>'],
    ['links get the fixed target and rel, other attributes go', '<p><a href="https://example.com" target="_self" class="c" title="t">链</a></p>', '<p><a target="_blank" rel="noopener noreferrer nofollow" href="https://example.com">链</a></p>'],
    ['a script link keeps only its text', '<p><a href="javascript:alert(1)">链</a></p>', '<p>链</p>'],
    ['inline size and colour', '<p><span data-tamsel-format data-font-size="19" data-text-color="red">字</span></p>', '<p><span data-tamsel-format="" data-font-size="19" data-text-color="red">字</span></p>'],
    ['an inline size outside the list reads as default', '<p><span data-tamsel-format data-font-size="18" data-text-color="blue">字</span></p>', '<p><span data-tamsel-format="" data-text-color="blue">字</span></p>'],
    ['a span without the format attribute is not the mark', '<p><span data-font-size="19" style="color:red">字</span></p>', '<p>字</p>'],
    ['unknown tags are dropped with their text kept', '<section><div>甲<font color="red">乙</font></div><table><tr><td>丙</td></tr></table></section>', '<p>甲乙</p><p>丙</p>'],
    ['a code block becomes text', '<pre><code>a\nb</code></pre>', '<p><code>a<br>b</code></p>'],
    ['style, dir and class attributes are dropped', '<p dir="rtl" class="x" style="text-align:center">x</p>', '<p>x</p>'],
    ['empty text is one empty paragraph', '', '<p></p>'],
  ])('%s', (_, stored, written) => {
    expect(roundTrip(stored)).toBe(written);
    // What the surface writes reads back unchanged.
    expect(roundTrip(written)).toBe(written);
  });

  it('adds an empty paragraph after a last block that is not a paragraph', () => {
    const editor = createTestEditor('<h2>标题</h2>');
    editor.commands.insertContentAt(1, '新');
    expect(editor.getHTML()).toBe('<h2>新标题</h2><p></p>');
    editor.destroy();
  });

  it('writes a font size set in code outside the list as default', () => {
    const editor = createTestEditor('<p>字</p>');
    editor.chain().selectAll().setMark('inlineTextFormatting', { textSize: '99', textColor: 'red' }).run();
    expect(editor.getHTML()).toBe('<p><span data-tamsel-format="" data-text-color="red">字</span></p>');
    editor.destroy();
  });
});
