// What a reader of chapter HTML is told, in document order.

export interface HtmlVisitor {
  /** Attributes are read only for a visitor that asks for them (counting needs none). */
  readonly wantsAttributes: boolean;
  start(name: string, attributes: Record<string, string>): void;
  /** The element started last and not yet ended ends. */
  end(): void;
  /** Text with its references decoded and every no-break space read as an ordinary space. */
  text(text: string): void;
  /** Set once the visitor has what it reads for: nothing more is read (a yes to "is there any text?"). */
  readonly done?: boolean;
}
