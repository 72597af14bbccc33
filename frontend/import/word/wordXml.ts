// Reading WordprocessingML parts: elements and attributes of the w: namespace.
export const W = 'http://schemas.openxmlformats.org/wordprocessingml/2006/main';

/** The part parsed as XML; null when it is missing or not well-formed. */
export function parseWordXml(text: string | null): Document | null {
  if (text === null) return null;
  const document = new DOMParser().parseFromString(text, 'application/xml');
  return document.getElementsByTagName('parsererror').length > 0 ? null : document;
}

/** The first child element `w:name` of `element`. */
export function child(element: Element | null, name: string): Element | null {
  if (!element) return null;
  for (let node = element.firstElementChild; node; node = node.nextElementSibling) {
    if (node.localName === name && node.namespaceURI === W) return node;
  }
  return null;
}

/** The attribute `w:name`, or null. */
export function attribute(element: Element | null, name: string): string | null {
  if (!element) return null;
  return element.getAttributeNS(W, name) ?? element.getAttribute(`w:${name}`);
}

/** Every `w:name` element under `root`, in document order. */
export function wordElements(root: Document | Element, name: string): Element[] {
  return [...root.getElementsByTagNameNS(W, name)];
}
