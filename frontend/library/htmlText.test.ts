import { describe, expect, it } from 'vitest';
import { simpleHtmlText } from './htmlText';

const parsedText = (html: string) => new DOMParser().parseFromString(html, 'text/html').body.textContent ?? '';

describe('simpleHtmlText', () => {
  // Each answer must be exactly what the HTML parser gives.
  it.each([
    '<p>第一章</p><p>雨夜</p>',
    '<p style="text-indent: 2em">　　她说：“走吧。”</p>',
    '<p>a &amp; b &lt;c&gt; &quot;d&quot; &apos;e&apos;&nbsp;f</p>',
    '<p>&#20320;&#x597D;&#128512;&#x1F600;</p>',
    '<p><strong>粗</strong><em>斜</em><s>删</s><span style="font-size: 18px; color: #b45309">色</span></p>',
    '<h2>标题</h2><blockquote><p>引用</p></blockquote><ul><li><p>一</p></li></ul><hr><p>尾<br>行</p>',
    '<p data-title="a > b" title=\'x < y\'>属性里的尖括号</p>',
    '<a href="https://example.com/?a=1&amp;b=2">链接</a>',
    '<p>  多个   空格\n\t换行  </p>\n<p>二</p>',
    '纯文本，没有标签 > 也没关系',
    '<b>1<p>2</b>3</p>',
    '<p>\u3000\u00A0\uFEFF</p>',
  ])('%s', (html) => {
    expect(simpleHtmlText(html)).toBe(parsedText(html));
  });

  it.each([
    ['a comment', '<p>a<!-- x -->b</p>'],
    ['a bare less-than sign', '<p>1 < 2</p>'],
    ['a bare ampersand', '<p>R&D</p>'],
    ['a reference without its semicolon', '<p>&amp x</p>'],
    ['another named reference', '<p>&copy;</p>'],
    ['a C1 numeric reference', '<p>&#128;</p>'],
    ['a NUL reference', '<p>&#0;</p>'],
    ['a carriage return', '<p>a\r\nb</p>'],
    ['a raw-text element', '<p>x</p><script>a &amp; b</script>'],
    ['a table, whose text can move', '<table><tr><td>a</td></tr>b</table>'],
    ['a pre element, which drops its first newline', '<pre>\ncode</pre>'],
    ['a template', '<template>hidden</template>'],
    ['an unfinished tag', '<p>text</p'],
  ])('leaves %s to the parser', (_name, html) => {
    expect(simpleHtmlText(html)).toBeNull();
  });

  it('agrees with the parser wherever it answers, over many generated mixtures', () => {
    const pieces = [
      '<p>', '</p>', '<strong>', '</strong>', '<em>', '</em>', '<br>', '<p style="text-indent: 2em">', '<span title="a>b">', '</span>',
      '<li>', '</li>', '<ul>', '</ul>', '<blockquote>', '</blockquote>', '<hr>', '<a href="x?a=1&amp;b=2">', '</a>', '<table>', '<td>',
      '<pre>', '<!--', '-->', '<', '>', '&', '&amp;', '&lt;', '&gt;', '&nbsp;', '&#20320;', '&#x1F600;', '&#128;', '&copy;', '"', "'",
      '</br>', '</body>', '</head>', '<br/>', '<img alt="图">', '<select>', '<option>', '<svg>', '文字', 'text', ' ', '\n', '\t', '\u3000', '\u00A0', '\r',
    ];
    let seed = 20261215;
    const next = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
    let answered = 0;
    for (let round = 0; round < 3000; round += 1) {
      const length = 1 + Math.floor(next() * 12);
      const html = Array.from({ length }, () => pieces[Math.floor(next() * pieces.length)]).join('');
      const simple = simpleHtmlText(html);
      if (simple === null) continue;
      answered += 1;
      expect(simple, html).toBe(parsedText(html));
    }
    expect(answered).toBeGreaterThan(300);
  });
});
