// Chapter HTML read by the HTML parser, as a page's body: whatever the editor's shape does not cover
// (pasted or imported markup, other references, markup the parser mends).
import { parse, type DefaultTreeAdapterMap } from 'parse5';
import type { HtmlVisitor } from './htmlVisitor';

type ParentNode = DefaultTreeAdapterMap['parentNode'];
type Element = DefaultTreeAdapterMap['element'];

function childElement(parent: ParentNode, name: string): Element | undefined {
  return parent.childNodes.find((node): node is Element => 'tagName' in node && node.tagName === name);
}

function walkChildren(parent: ParentNode, visitor: HtmlVisitor): void {
  for (const node of parent.childNodes) {
    if (visitor.done) return;
    if (node.nodeName === '#text') visitor.text((node as DefaultTreeAdapterMap['textNode']).value.replace(/\u00A0/g, ' '));
    else if ('tagName' in node) {
      const attributes: Record<string, string> = {};
      if (visitor.wantsAttributes) for (const { name, value } of node.attrs) attributes[name] = value;
      visitor.start(node.tagName, attributes);
      // A template's content is not part of the page's text.
      walkChildren(node, visitor);
      visitor.end();
    }
  }
}

/** Reads `html` into `visitor` as the page's parser reads it (no scripting, as in a parsed document). */
export function walkParsedHtml(html: string, visitor: HtmlVisitor): void {
  const document = parse(html, { scriptingEnabled: false });
  const root = childElement(document, 'html');
  const body = root && childElement(root, 'body');
  if (body) walkChildren(body, visitor);
}
