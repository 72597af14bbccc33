// The files a mind map is exported to: its JSON document, and the bytes of a rendered PNG.
import type { MindMapNode } from '../../model/records';

/** The mind-map document: version, type, the work's name and every node in list order. */
export function mindMapJson(novelName: string, nodes: readonly MindMapNode[]): string {
  const document = {
    version: 1,
    type: 'tamsel-mind-map',
    novelName,
    nodes: nodes.map((node) => {
      const { mapPosition, ...rest } = node;
      return mapPosition ? { ...rest, mapPosition: { x: mapPosition.x, y: mapPosition.y } } : rest;
    }),
  };
  return JSON.stringify(document, null, 2);
}

/** The bytes inside a base64 data URL, decoded in the page: the page may not fetch anything. */
export function dataUrlBytes(dataUrl: string): Uint8Array {
  const comma = dataUrl.indexOf(',');
  if (!dataUrl.startsWith('data:') || comma === -1 || !dataUrl.slice(0, comma).endsWith(';base64')) {
    throw new Error('not a base64 data URL');
  }
  const binary = atob(dataUrl.slice(comma + 1));
  const bytes = new Uint8Array(binary.length);
  for (let index = 0; index < binary.length; index += 1) bytes[index] = binary.charCodeAt(index);
  return bytes;
}
