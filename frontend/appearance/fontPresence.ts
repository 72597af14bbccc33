// Whether the system has a font family, found by measuring: a sample line drawn in the family with a
// generic family behind it is as wide as the generic family alone only when the family is missing
// (web views report every system family as available to the font-loading API). Asked of two
// generic families, so that a family that happens to be the generic one is still found.
import type { EditorFont } from './editorFonts';

const SAMPLE = 'mmmmmmmmmmlli1WwQ@#写一点点，也很好';
const SIZE = '72px';
const GENERICS = ['monospace', 'serif'] as const;

let context: CanvasRenderingContext2D | null | undefined;
const known = new Map<string, boolean>();

function measuringContext(): CanvasRenderingContext2D | null {
  if (context === undefined) {
    try {
      context = typeof document === 'undefined' ? null : document.createElement('canvas').getContext('2d');
    } catch {
      context = null; // a page without a canvas (jsdom) cannot tell
    }
  }
  return context;
}

function widthIn(measure: CanvasRenderingContext2D, font: string): number {
  measure.font = font;
  return measure.measureText(SAMPLE).width;
}

/** True or false when the page can tell whether the system has `family`, else null. */
export function familyInstalled(family: string): boolean | null {
  const cached = known.get(family);
  if (cached !== undefined) return cached;
  const measure = measuringContext();
  if (!measure) return null;
  const quoted = `'${family.replace(/'/g, "\\'")}'`;
  const installed = GENERICS.some((generic) => widthIn(measure, `${SIZE} ${quoted}, ${generic}`) !== widthIn(measure, `${SIZE} ${generic}`));
  known.set(family, installed);
  return installed;
}

/**
 * True when none of the choice's own system families is installed, so the bundled font draws it;
 * false when one is, or the choice has none of its own; null when the page cannot tell.
 */
export function drawnByBundledFont(font: EditorFont): boolean | null {
  if (font.systemFamilies.length === 0) return false;
  let unknown = false;
  for (const family of font.systemFamilies) {
    const installed = familyInstalled(family);
    if (installed) return false;
    if (installed === null) unknown = true;
  }
  return unknown ? null : true;
}
