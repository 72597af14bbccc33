import { describe, expect, it } from 'vitest';
import { decodeReferences, readHtml, type HtmlNode } from './htmlReader';

/** A compact picture of the tree: name[attributes](children), text in quotes. */
function shape(nodes: HtmlNode[]): string {
  return nodes
    .map((node) => {
      if (node.kind === 'text') return JSON.stringify(node.text);
      const attributes = Object.entries(node.attributes).map(([k, v]) => `${k}=${v}`).join(',');
      return `${node.name}${attributes ? `[${attributes}]` : ''}(${shape(node.children)})`;
    })
    .join(' ');
}

describe('the HTML reader', () => {
  it.each([
    ['&amp;&lt;&gt;&quot;&apos;&#39;', `&<>"''`],
    ['a&nbsp;b', 'a b'],
    ['&#38634;&#x96EA;&#X1F33C;', '雪雪🌼'],
    ['&copy; &unknown; & alone', '&copy; &unknown; & alone'],
    ['&#0;&#xD800;&#x110000;', '\uFFFD\uFFFD\uFFFD'],
  ])('decodes %s', (text, decoded) => {
    expect(decodeReferences(text)).toBe(decoded);
  });

  it.each([
    ['<p>甲</p><!-- 注 --><p>乙</p>', 'p("甲") p("乙")'],
    ['<P CLASS="x" data-a=\'1\' hidden data-b=bare>t</P>', 'p[class=x,data-a=1,hidden=,data-b=bare]("t")'],
    ['<p>a<br>b<hr>c<img src="x.png">d</p>', 'p("a" br() "b" hr() "c" img[src=x.png]() "d")'],
    ['<p>a<span/>b</p>', 'p("a" span() "b")'],
    ['<p><strong><em>x</p>y', 'p(strong(em("x"))) "y"'],
    ['<ul><li>a</ul></li>b', 'ul(li("a")) "b"'],
    ['<p><em>a</strong>b</p>', 'p(em("a")) "b"'],
    ['<p title="a &amp; b" data-x="1 > 0">t</p>', 'p[title=a & b,data-x=1 > 0]("t")'],
    ['1 < 2 <3', '"1 < 2 <3"'],
  ])('reads %s', (html, tree) => {
    expect(shape(readHtml(html).children)).toBe(tree);
  });
});
