// Covers are compressed on the device: a 720 × 900 JPEG data URL small enough to travel inside the Novel record.
import { imageSize } from 'image-size';
import { localeForLanguage, pickText, type InterfaceLanguage } from '../i18n/language';
import { formatCount } from '../i18n/numbers';

const COVER_WIDTH = 720;
const COVER_HEIGHT = 900;
export const COVER_SOURCE_LIMIT = 12 * 1024 * 1024;
/**
 * Decoding holds every pixel of the source in memory, about 8 bytes each at its peak: a PNG of 268
 * megapixels packs into 819 KB and took 2.1 GB. 50 megapixels (a full-frame camera's photo) stay near
 * 400 MB.
 */
const COVER_SOURCE_PIXELS = 50_000_000;
const COVER_DATA_URL_LIMIT = 430000;
const COVER_BACKGROUND = '#FFF8E7';
const COVER_QUALITIES: readonly number[] = [0.84, 0.76, 0.68, 0.58];
const COVER_RATIO = COVER_WIDTH / COVER_HEIGHT;

export type CoverImageFailure =
  | 'unsupported-image'
  | 'source-too-large'
  | 'too-many-pixels'
  | 'image-load-failed'
  | 'invalid-image'
  | 'canvas-unavailable'
  | 'compressed-too-large';

export interface PixelSize {
  width: number;
  height: number;
}

export class CoverImageError extends Error {
  override name = 'CoverImageError';

  constructor(
    readonly reason: CoverImageFailure,
    /** The source's size, for 'too-many-pixels'. */
    readonly size?: PixelSize,
  ) {
    super(reason);
  }
}

export interface CropRect {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** The centred 4:5 part of an image: full height when it is wider than 4:5, else full width. */
export function coverCrop(width: number, height: number): CropRect {
  if (width / height > COVER_RATIO) {
    const cropWidth = height * COVER_RATIO;
    return { x: (width - cropWidth) / 2, y: 0, width: cropWidth, height };
  }
  const cropHeight = width / COVER_RATIO;
  return { x: 0, y: (height - cropHeight) / 2, width, height: cropHeight };
}

/** Checks made before the file is read at all. */
export function checkCoverSource(file: Pick<Blob, 'type' | 'size'>): CoverImageFailure | null {
  if (!String(file.type ?? '').startsWith('image/')) return 'unsupported-image';
  if (file.size > COVER_SOURCE_LIMIT) return 'source-too-large';
  return null;
}

/**
 * The source's size as its header gives it, read before anything is decoded; for a file of several
 * images (an icon, a HEIF sequence), its largest. Null when the header is of no known image format.
 */
export function headerPixelSize(bytes: Uint8Array): PixelSize | null {
  try {
    const { width = 0, height = 0, images = [] } = imageSize(bytes);
    return [{ width, height }, ...images].reduce((largest, size) => (size.width * size.height > largest.width * largest.height ? size : largest));
  } catch {
    return null;
  }
}

/** The file's bytes (at most the 12 MB the source may have). */
function readBytes(file: Blob): Promise<Uint8Array> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(new Uint8Array(reader.result as ArrayBuffer));
    reader.onerror = () => reject(new CoverImageError('image-load-failed'));
    reader.readAsArrayBuffer(file);
  });
}

/** Refuses a source whose header does not read, or that has more pixels than decoding may hold. */
export function checkPixelSize(size: PixelSize | null): void {
  if (size === null || size.width <= 0 || size.height <= 0) throw new CoverImageError('invalid-image');
  if (size.width * size.height > COVER_SOURCE_PIXELS) throw new CoverImageError('too-many-pixels', size);
}

interface DecodedImage {
  source: CanvasImageSource;
  width: number;
  height: number;
  release(): void;
}

/**
 * Decodes without an object URL: the page's policy lets images load only from its own files and data:
 * URLs, so a blob: URL would never load. createImageBitmap reads the file directly; where it is missing
 * the file is read as a data URL.
 */
async function decodeImage(file: Blob): Promise<DecodedImage> {
  if (typeof createImageBitmap === 'function') {
    const bitmap = await createImageBitmap(file).catch(() => {
      throw new CoverImageError('image-load-failed');
    });
    return { source: bitmap, width: bitmap.width, height: bitmap.height, release: () => bitmap.close() };
  }
  const dataUrl = await new Promise<string>((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result ?? ''));
    reader.onerror = () => reject(new CoverImageError('image-load-failed'));
    reader.readAsDataURL(file);
  });
  const image = await new Promise<HTMLImageElement>((resolve, reject) => {
    const element = new Image();
    element.onload = () => resolve(element);
    element.onerror = () => reject(new CoverImageError('image-load-failed'));
    element.src = dataUrl;
  });
  return { source: image, width: image.naturalWidth, height: image.naturalHeight, release: () => undefined };
}

/** The first encoding at most `limit` characters long, trying the qualities in order. */
export function firstSmallEnough(encode: (quality: number) => string, limit = COVER_DATA_URL_LIMIT): string | null {
  for (const quality of COVER_QUALITIES) {
    const dataUrl = encode(quality);
    if (dataUrl.length <= limit) return dataUrl;
  }
  return null;
}

/** Rejects with a `CoverImageError` whose `reason` tells what went wrong. */
export async function compressCoverImage(file: File): Promise<string> {
  const refusal = checkCoverSource(file);
  if (refusal) throw new CoverImageError(refusal);
  checkPixelSize(headerPixelSize(await readBytes(file)));
  const image = await decodeImage(file);
  try {
    if (image.width === 0 || image.height === 0) throw new CoverImageError('invalid-image');
    const canvas = document.createElement('canvas');
    canvas.width = COVER_WIDTH;
    canvas.height = COVER_HEIGHT;
    const context = canvas.getContext('2d');
    if (!context) throw new CoverImageError('canvas-unavailable');
    // Transparent parts of the source end up in the cover's paper colour, not black.
    context.fillStyle = COVER_BACKGROUND;
    context.fillRect(0, 0, COVER_WIDTH, COVER_HEIGHT);
    const crop = coverCrop(image.width, image.height);
    context.drawImage(image.source, crop.x, crop.y, crop.width, crop.height, 0, 0, COVER_WIDTH, COVER_HEIGHT);
    const dataUrl = firstSmallEnough((quality) => canvas.toDataURL('image/jpeg', quality));
    if (dataUrl === null) throw new CoverImageError('compressed-too-large');
    return dataUrl;
  } finally {
    image.release();
  }
}

/** What the writer is told when a chosen cover is refused or cannot be made. */
export function coverFailureText(error: unknown, language: InterfaceLanguage): string {
  const reason = error instanceof CoverImageError ? error.reason : null;
  if (reason === 'source-too-large') return pickText('原图不能超过 12MB。', 'The source image must be 12MB or smaller.', language);
  if (reason === 'too-many-pixels' && error instanceof CoverImageError && error.size) {
    const locale = localeForLanguage(language);
    const size = `${formatCount(error.size.width, locale)} × ${formatCount(error.size.height, locale)}`;
    return pickText(
      `这张图片有 ${size} 像素，太大了，无法处理。请换一张不超过 5000 万像素的图片，或先把它缩小。`,
      `This image is ${size} pixels, too large to process. Choose one of at most 50 megapixels, or make it smaller first.`,
      language,
    );
  }
  return pickText('封面处理失败，请换一张 JPG、PNG 或 WebP 图片。', 'Could not process this cover. Try another JPG, PNG, or WebP image.', language);
}

/** A stored cover is drawn only when it is an image data URL, never as a link to anywhere else. */
export function isCoverDataUrl(value: unknown): value is string {
  return typeof value === 'string' && value.startsWith('data:image/');
}
