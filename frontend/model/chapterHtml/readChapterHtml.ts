// The one reader of stored chapter HTML. Word counts, search, signatures, the exports, the Markdown
// mirror and the history preview all read a chapter's text through it, so they agree on every
// character: references decoded as the HTML parser decodes them, and every no-break space read as
// an ordinary space. The editor's own shape is read directly; anything else goes to the parser.
import { walkEditorShape } from './editorShape';
import type { HtmlVisitor } from './htmlVisitor';
import type { HtmlElement } from './nodes';
import { walkParsedHtml } from './parsedHtml';

export type { HtmlVisitor } from './htmlVisitor';

/** Reads `html` into a visitor made by `makeVisitor` (a second one when the first read gives up) and answers it. */
export function walkChapterHtml<V extends HtmlVisitor>(html: string, makeVisitor: () => V): V {
  const visitor = makeVisitor();
  if (walkEditorShape(html, visitor)) return visitor;
  const parsed = makeVisitor();
  walkParsedHtml(html, parsed);
  return parsed;
}

class TreeBuilder implements HtmlVisitor {
  readonly wantsAttributes = true;
  readonly root: HtmlElement = { kind: 'element', name: '#root', attributes: {}, children: [] };
  private readonly open: HtmlElement[] = [this.root];

  start(name: string, attributes: Record<string, string>): void {
    const element: HtmlElement = { kind: 'element', name, attributes, children: [] };
    this.current().children.push(element);
    this.open.push(element);
  }

  end(): void {
    this.open.pop();
  }

  text(text: string): void {
    const children = this.current().children;
    const last = children[children.length - 1];
    if (last?.kind === 'text') last.text += text;
    else children.push({ kind: 'text', text });
  }

  private current(): HtmlElement {
    return this.open[this.open.length - 1]!;
  }
}

/** The chapter as a tree under a "#root" element. */
export function readChapterHtml(html: string): HtmlElement {
  return walkChapterHtml(html, () => new TreeBuilder()).root;
}

class TextCollector implements HtmlVisitor {
  readonly wantsAttributes = false;
  value = '';
  /** For each open element, whether it is one of the separated ones. */
  private readonly separated: boolean[] = [];

  constructor(private readonly separatedTags: ReadonlySet<string> | null) {}

  start(name: string): void {
    if (!this.separatedTags) return;
    const separated = this.separatedTags.has(name);
    if (separated) this.value += ' ';
    this.separated.push(separated);
  }

  end(): void {
    if (this.separatedTags && this.separated.pop()) this.value += ' ';
  }

  text(text: string): void {
    this.value += text;
  }
}

/**
 * The text of all text nodes in order, nothing put between elements; with `separatedTags`, a
 * space where each of those elements starts and ends (so the words of neighbouring blocks stay apart).
 */
export function chapterHtmlText(html: string, separatedTags: ReadonlySet<string> | null = null): string {
  return walkChapterHtml(html, () => new TextCollector(separatedTags)).value;
}
