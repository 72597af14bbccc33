import { parse } from 'parse5';
import { describe, expect, it } from 'vitest';
import { walkEditorShape } from './editorShape';
import type { HtmlVisitor } from './htmlVisitor';
import type { HtmlNode } from './nodes';
import { walkParsedHtml } from './parsedHtml';
import { chapterHtmlText, readChapterHtml } from './readChapterHtml';

/** A compact picture of a tree: name[attributes](children), text in quotes. */
function shape(nodes: HtmlNode[]): string {
  return nodes
    .map((node) => {
      if (node.kind === 'text') return JSON.stringify(node.text);
      const attributes = Object.entries(node.attributes).map(([k, v]) => `${k}=${v}`).join(',');
      return `${node.name}${attributes ? `[${attributes}]` : ''}(${shape(node.children)})`;
    })
    .join(' ');
}

/** Writes down what a reader is told, to compare the two readers event by event. */
class Recorder implements HtmlVisitor {
  readonly wantsAttributes = true;
  readonly events: string[] = [];
  start(name: string, attributes: Record<string, string>): void {
    this.events.push(`<${name}${JSON.stringify(attributes)}`);
  }
  end(): void {
    this.events.push('>');
  }
  text(text: string): void {
    // Neighbouring text is one text node to the parser, however the tokens fell.
    const last = this.events.length - 1;
    if (this.events[last]?.startsWith('"')) this.events[last] = JSON.stringify(JSON.parse(this.events[last]!) + text);
    else this.events.push(JSON.stringify(text));
  }
}

function editorShapeEvents(html: string): string[] | null {
  const recorder = new Recorder();
  return walkEditorShape(html, recorder) ? recorder.events : null;
}

function parsedEvents(html: string): string[] {
  const recorder = new Recorder();
  walkParsedHtml(html, recorder);
  return recorder.events;
}

/** The page's own parser, for the text: body.textContent with no-break spaces read as spaces. */
const domText = (html: string) => (new DOMParser().parseFromString(html, 'text/html').body.textContent ?? '').replace(/\u00A0/g, ' ');

describe('the chapter HTML reader', () => {
  it.each([
    ['&amp;&lt;&gt;&quot;&apos;&#39;', `&<>"''`],
    ['a&nbsp;b\u00A0c&#160;d', 'a b c d'],
    ['&#38634;&#x96EA;&#X1F33C;', '雪雪🌼'],
    ['&copy; &hellip; &unknown; & alone', '© … &unknown; & alone'],
    ['&#0;&#xD800;&#x110000;', '\uFFFD\uFFFD\uFFFD'],
  ])('decodes %s as the parser does', (html, text) => {
    expect(chapterHtmlText(html)).toBe(text);
    expect(chapterHtmlText(`<p>${html}</p>`)).toBe(domText(`<p>${html}</p>`));
  });

  it.each([
    ['<p>甲</p><!-- 注 --><p>乙</p>', 'p("甲") p("乙")'],
    ['<P CLASS="x" data-a=\'1\' hidden data-b=bare>t</P>', 'p[class=x,data-a=1,hidden=,data-b=bare]("t")'],
    ['<p title="a &amp; b&nbsp;c" data-x="1 > 0">t</p>', 'p[title=a & b\u00A0c,data-x=1 > 0]("t")'],
    // Markup the editor never writes is read as the page's parser reads it.
    // The stray end tag makes an empty paragraph.
    ['<p>a<br>b<hr>c<img src="x.png">d</p>', 'p("a" br() "b") hr() "c" img[src=x.png]() "d" p()'],
    ['<p>a<span/>b</p>', 'p("a" span("b"))'],
    ['<p><strong><em>x</p>y', 'p(strong(em("x"))) strong(em("y"))'],
    ['<ul><li>a</ul></li>b', 'ul(li("a")) "b"'],
    ['<p><em>a</strong>b</p>', 'p(em("ab"))'],
    ['1 < 2 <3', '"1 < 2 <3"'],
    ['<title>题</title><p>正文</p>', 'p("正文")'],
  ])('reads %s', (html, tree) => {
    expect(shape(readChapterHtml(html).children)).toBe(tree);
  });

  it('reads the editor’s own shape without the parser, to the same tree', () => {
    const html =
      '<h2 data-line-height="compact">楔子</h2><p style="text-indent: 2em">　　她说：“走吧。”<br>&nbsp;&nbsp;好</p>' +
      '<blockquote><p><strong>粗</strong><em>斜</em><s>删</s><u>线</u><code>a&lt;b</code></p></blockquote>' +
      '<ul><li><p>一</p><ol start="3"><li><p>二</p></li></ol></li></ul><hr>' +
      '<p><a target="_blank" rel="noopener noreferrer nofollow" href="https://example.com/?a=1&amp;b=2">链</a>' +
      '<span data-tamsel-format="" data-font-size="16" data-text-color="red">色</span></p>';
    expect(editorShapeEvents(html)).toEqual(parsedEvents(html));
  });

  it.each([
    ['a comment', '<p>a<!-- x -->b</p>', 'ab'],
    ['a bare less-than sign', '<p>1 < 2</p>', '1 < 2'],
    ['a bare ampersand', '<p>R&D</p>', 'R&D'],
    ['a reference without its semicolon', '<p>&amp x</p>', '& x'],
    ['another named reference', '<p>&copy;</p>', '©'],
    ['a C1 numeric reference', '<p>&#128;</p>', '€'],
    ['a carriage return', '<p>a\r\nb</p>', 'a\nb'],
    ['a raw-text element', '<p>x</p><script>a &amp; b</script>', 'xa &amp; b'],
    ['a table, whose loose text moves before it', '<table><tr><td>a</td></tr>b</table>', 'ba'],
    ['a block inside a paragraph, which closes it', '<p>a<ul><li>b</li></ul></p>', 'ab'],
    ['an end tag of another element', '<h1>a</h2>b', 'ab'],
    ['a link inside a link', '<a href="x">a<a href="y">b</a></a>', 'ab'],
    ['an element the editor does not write', '<div>a</div>', 'a'],
    ['an unfinished tag', '<p>text</p', 'text'],
  ])('leaves %s to the parser', (_name, html, text) => {
    expect(editorShapeEvents(html)).toBeNull();
    expect(chapterHtmlText(html)).toBe(text);
  });

  it('agrees with the parser wherever it reads without it, over many generated mixtures', () => {
    const pieces = [
      '<p>', '</p>', '<strong>', '</strong>', '<em>', '</em>', '<br>', '<p style="text-indent: 2em">', '<span title="a>b">', '</span>',
      '<li>', '</li>', '<ul>', '</ul>', '<ol start="2">', '</ol>', '<blockquote>', '</blockquote>', '<hr>', '<a href="x?a=1&amp;b=2">', '</a>',
      '<h1>', '</h1>', '<h2>', '</h2>', '<b>', '</b>', '<table>', '<td>', '<div>', '</div>',
      '<pre>', '<!--', '-->', '<', '>', '&', '&amp;', '&lt;', '&gt;', '&nbsp;', '&#20320;', '&#x1F600;', '&#128;', '&copy;', '"', "'",
      '</br>', '</body>', '</head>', '<br/>', '<p/>', '<img alt="图">', '<select>', '<option>', '<svg>', '文字', 'text', ' ', '\n', '\t', '\u3000', '\u00A0', '\r',
    ];
    let seed = 20261215;
    const next = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
    let answered = 0;
    for (let round = 0; round < 4000; round += 1) {
      const length = 1 + Math.floor(next() * 12);
      const html = Array.from({ length }, () => pieces[Math.floor(next() * pieces.length)]).join('');
      const events = editorShapeEvents(html);
      if (events === null) continue;
      answered += 1;
      expect(events, html).toEqual(parsedEvents(html));
      expect(chapterHtmlText(html), html).toBe(domText(html));
    }
    expect(answered).toBeGreaterThan(300);
  });

  it('reads the body of the page: what the parser puts in its head is no text of the chapter', () => {
    expect(parse('<title>题</title>正文').childNodes.length).toBeGreaterThan(0);
    expect(chapterHtmlText('<title>题</title>正文')).toBe('正文');
  });
});
