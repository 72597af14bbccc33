// Colours and drawings as the screen shows them: the pixels of a PNG screenshot, the WCAG contrast
// between the text (or ring) and the ground it is drawn on, and whether two characters look alike.
import { readFileSync } from 'node:fs';
import { inflateSync } from 'node:zlib';

const SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
const CHANNELS = { 2: 3, 6: 4 }; // colour type: RGB, RGBA

/** An 8-bit RGB or RGBA, non-interlaced PNG (what the web view's screenshots are) → { width, height, rgb(x, y) }. */
export function decodePng(bytes) {
  if (!bytes.subarray(0, 8).equals(SIGNATURE)) throw new Error('not a PNG file');
  let header = null;
  const data = [];
  for (let at = 8; at < bytes.length; ) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') header = { width: body.readUInt32BE(0), height: body.readUInt32BE(4), depth: body[8], colour: body[9], interlace: body[12] };
    else if (type === 'IDAT') data.push(body);
    else if (type === 'IEND') break;
    at += 12 + length;
  }
  const channels = CHANNELS[header?.colour];
  if (!header || header.depth !== 8 || !channels || header.interlace !== 0) throw new Error(`unsupported PNG: ${JSON.stringify(header)}`);
  const { width, height } = header;
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y += 1) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x += 1) {
      const left = x >= channels ? pixels[y * stride + x - channels] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const upLeft = y > 0 && x >= channels ? pixels[(y - 1) * stride + x - channels] : 0;
      let value = line[x];
      if (filter === 1) value += left;
      else if (filter === 2) value += up;
      else if (filter === 3) value += (left + up) >> 1;
      else if (filter === 4) {
        const estimate = left + up - upLeft;
        const [a, b, c] = [Math.abs(estimate - left), Math.abs(estimate - up), Math.abs(estimate - upLeft)];
        value += a <= b && a <= c ? left : b <= c ? up : upLeft;
      }
      pixels[y * stride + x] = value & 0xff;
    }
  }
  return {
    width,
    height,
    rgb(x, y) {
      const at = y * stride + x * channels;
      return [pixels[at], pixels[at + 1], pixels[at + 2]];
    },
  };
}

export const readPng = (file) => decodePng(readFileSync(file));

const linear = (v) => (v / 255 <= 0.03928 ? v / 255 / 12.92 : ((v / 255 + 0.055) / 1.055) ** 2.4);
export const luminance = ([r, g, b]) => 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);

/** WCAG contrast ratio of two [r, g, b] colours. */
export function contrast(a, b) {
  const [x, y] = [luminance(a), luminance(b)];
  return (Math.max(x, y) + 0.05) / (Math.min(x, y) + 0.05);
}

const hex = (colour) => `#${colour.map((c) => c.toString(16).padStart(2, '0')).join('')}`;

/** The pixels of a box of the picture, clipped to it: [[r, g, b], …]. */
function pixelsIn(picture, { left, top, width, height }) {
  const pixels = [];
  const [x0, y0] = [Math.max(0, Math.floor(left)), Math.max(0, Math.floor(top))];
  const [x1, y1] = [Math.min(picture.width, Math.ceil(left + width)), Math.min(picture.height, Math.ceil(top + height))];
  for (let y = y0; y < y1; y += 1) for (let x = x0; x < x1; x += 1) pixels.push(picture.rgb(x, y));
  return pixels;
}

/** The colour most pixels of the list have. */
function commonest(pixels) {
  const counts = new Map();
  let best = null;
  for (const pixel of pixels) {
    const key = hex(pixel);
    const count = (counts.get(key) ?? 0) + 1;
    counts.set(key, count);
    if (!best || count > best.count) best = { pixel, count };
  }
  return best?.pixel ?? null;
}

/**
 * Text as drawn inside `box`: the ground is the colour most of its pixels have, the ink the pixel
 * that stands out from it the most (the full colour of a stroke; edges are blends of the two).
 * → { ratio, ink, ground } with the colours as #rrggbb, or null when the box shows one colour only.
 */
export function textContrast(picture, box) {
  const pixels = pixelsIn(picture, box);
  const ground = commonest(pixels);
  if (!ground) return null;
  let ink = null;
  let ratio = 1;
  for (const pixel of pixels) {
    const r = contrast(pixel, ground);
    if (r > ratio) [ink, ratio] = [pixel, r];
  }
  return ink ? { ratio, ink: hex(ink), ground: hex(ground) } : null;
}

/**
 * A focus ring around `control` (its border box) drawn `offset` px outside it and `width` px wide:
 * its colour is what most pixels of the ring's band have, its ground what most pixels of the gap
 * between the control and the ring have, both read along the middle third of each side (a ring
 * follows the control's rounded corners). → { ratio, ring, ground } with the colours as #rrggbb.
 */
export function ringContrast(picture, control, { offset = 2, width = 2 } = {}) {
  const box = { left: Math.round(control.left), top: Math.round(control.top), width: Math.round(control.width), height: Math.round(control.height) };
  const [across, down] = [Math.max(1, Math.floor(box.width / 3)), Math.max(1, Math.floor(box.height / 3))];
  const [middleX, middleY] = [box.left + Math.floor((box.width - across) / 2), box.top + Math.floor((box.height - down) / 2)];
  const band = (outset, size) => [
    { left: middleX, top: box.top - outset - size, width: across, height: size },
    { left: middleX, top: box.top + box.height + outset, width: across, height: size },
    { left: box.left - outset - size, top: middleY, width: size, height: down },
    { left: box.left + box.width + outset, top: middleY, width: size, height: down },
  ].flatMap((part) => pixelsIn(picture, part));
  const ring = commonest(band(offset, width));
  const ground = commonest(band(0, offset));
  return { ratio: contrast(ring, ground), ring: hex(ring), ground: hex(ground) };
}

/**
 * Whether two boxes of the picture show the same drawing, the second taken at the first one's size:
 * fewer than 1 pixel in 20 differs between them by more than an anti-aliased edge (1.5:1). Two
 * different characters drawn alike are the missing-glyph box.
 */
export function drawnAlike(picture, a, b) {
  const size = { width: Math.round(a.width), height: Math.round(a.height) };
  const first = pixelsIn(picture, { left: Math.round(a.left), top: Math.round(a.top), ...size });
  const second = pixelsIn(picture, { left: Math.round(b.left), top: Math.round(b.top), ...size });
  if (first.length !== second.length || first.length === 0) return false;
  const differing = first.filter((pixel, at) => contrast(pixel, second[at]) > 1.5).length;
  return differing < first.length / 20;
}

/** Whether the box shows more than one colour: something is drawn in it. */
export const drawnIn = (picture, box) => new Set(pixelsIn(picture, box).map(hex)).size > 1;
