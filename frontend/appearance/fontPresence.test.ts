import { afterEach, describe, expect, it, vi } from 'vitest';
import { editorFonts, type EditorFont } from './editorFonts';

const font = (id: string): EditorFont => editorFonts.find((candidate) => candidate.id === id)!;

/**
 * A canvas that draws the sample in the first family of the font that it has, a width for each
 * family: the generic families always, the installed ones as given (72 wide unless told).
 */
function fakeCanvas(installed: Record<string, number> | string[]) {
  const widths: Record<string, number> = { monospace: 90, serif: 100, ...(Array.isArray(installed) ? Object.fromEntries(installed.map((family) => [family, 72])) : installed) };
  const context = {
    font: '',
    measureText() {
      const families = this.font.replace(/^\S+\s+/, '').split(',').map((family) => family.trim().replace(/^'|'$/g, ''));
      return { width: widths[families.find((family) => family in widths)!] };
    },
  };
  const create = document.createElement.bind(document);
  vi.spyOn(document, 'createElement').mockImplementation((name: string) =>
    name === 'canvas' ? ({ getContext: () => context } as unknown as HTMLCanvasElement) : create(name),
  );
}

async function freshModule() {
  vi.resetModules();
  return import('./fontPresence');
}

afterEach(() => {
  vi.restoreAllMocks();
});

describe('drawnByBundledFont', () => {
  it('is true only when none of the choice’s system families is installed', async () => {
    fakeCanvas(['Noto Serif CJK SC', 'AR PL UKai CN']);
    const { drawnByBundledFont } = await freshModule();
    expect(drawnByBundledFont(font('source-serif'))).toBe(false);
    expect(drawnByBundledFont(font('kai'))).toBe(false);
    expect(drawnByBundledFont(font('source-sans'))).toBe(true);
    expect(drawnByBundledFont(font('fangsong'))).toBe(true);
  });

  it('is false for the system default and the bundled KaiTi-style font, which have no families of their own', async () => {
    fakeCanvas([]);
    const { drawnByBundledFont } = await freshModule();
    expect(drawnByBundledFont(font('system'))).toBe(false);
    expect(drawnByBundledFont(font('wenkai'))).toBe(false);
  });

  it('finds a family that is the generic family itself, measured against the other one', async () => {
    // FangSong is what monospace resolves to here: as wide as monospace, not as serif.
    fakeCanvas({ FangSong: 90 });
    const { familyInstalled } = await freshModule();
    expect(familyInstalled('FangSong')).toBe(true);
    expect(familyInstalled('KaiTi')).toBe(false);
  });

  it('cannot tell without a canvas', async () => {
    const create = document.createElement.bind(document);
    vi.spyOn(document, 'createElement').mockImplementation((name: string) =>
      name === 'canvas' ? ({ getContext: () => null } as unknown as HTMLCanvasElement) : create(name),
    );
    const { drawnByBundledFont } = await freshModule();
    expect(drawnByBundledFont(font('kai'))).toBeNull();
  });
});
