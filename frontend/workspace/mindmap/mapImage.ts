// The canvas area as a PNG. The page may fetch nothing (its security policy lets it connect only to
// the host), so fonts are not embedded and the bytes are read from the rendered canvas itself.
// The picture always has the light palette on its light fill, whatever the theme on screen: the
// page is copied with that palette and the screen's own palette is back before the next frame.
// WebKit sometimes paints a foreign object blank on its first use: a picture of one colour is drawn again.
// The overview map is left out with the controls: in the picture it would only cover part of the map.
import { toSvg } from 'html-to-image';

const MAP_FILL = '#fffdf5';
const PIXEL_RATIO = 2;
const ATTEMPTS = 4;

function leftOut(node: unknown): boolean {
  if (!(node instanceof Element)) return false;
  if (node.getAttribute('data-export-ignore') === 'true') return true;
  return ['react-flow__controls', 'react-flow__attribution', 'react-flow__minimap'].some((name) => node.classList.contains(name));
}

/** True when every sampled pixel has the colour of the first one. */
function isOneColour(canvas: HTMLCanvasElement): boolean {
  const context = canvas.getContext('2d');
  if (!context || canvas.width === 0 || canvas.height === 0) return true;
  const { data } = context.getImageData(0, 0, canvas.width, canvas.height);
  const step = Math.max(1, Math.floor((canvas.width * canvas.height) / 40000));
  for (let pixel = step; pixel < canvas.width * canvas.height; pixel += step) {
    const at = pixel * 4;
    if (data[at] !== data[0] || data[at + 1] !== data[1] || data[at + 2] !== data[2] || data[at + 3] !== data[3]) return false;
  }
  return true;
}

const nextFrame = () => new Promise<void>((resolve) => requestAnimationFrame(() => resolve()));

/**
 * An SVG copy of `element` in the light palette. The copy reads the computed styles within
 * promise callbacks alone, so no frame is painted while the element wears that palette.
 */
async function lightCopy(element: HTMLElement, width: number, height: number): Promise<string> {
  element.dataset.mapPalette = 'light';
  try {
    return await toSvg(element, { width, height, cacheBust: true, skipFonts: true, filter: (node) => !leftOut(node) });
  } finally {
    delete element.dataset.mapPalette;
  }
}

function loadImage(url: string): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => void image.decode().then(() => requestAnimationFrame(() => resolve(image)), reject);
    image.onerror = reject;
    image.decoding = 'async';
    image.src = url;
  });
}

/** A PNG data URL of `element` at twice its size on the map's fill; fails rather than answer a blank picture. */
export async function renderMapImage(element: HTMLElement): Promise<string> {
  const width = element.clientWidth;
  const height = element.clientHeight;
  for (let attempt = 0; attempt < ATTEMPTS; attempt += 1) {
    const image = await loadImage(await lightCopy(element, width, height));
    const canvas = document.createElement('canvas');
    canvas.width = width * PIXEL_RATIO;
    canvas.height = height * PIXEL_RATIO;
    const context = canvas.getContext('2d');
    if (!context) throw new Error('no 2-D drawing surface');
    context.fillStyle = MAP_FILL;
    context.fillRect(0, 0, canvas.width, canvas.height);
    context.drawImage(image, 0, 0, canvas.width, canvas.height);
    if (!isOneColour(canvas)) return canvas.toDataURL('image/png');
    await nextFrame();
  }
  throw new Error('the map image came out blank');
}
