// Covers are compressed on the device: a 720 × 900 JPEG data URL small enough to travel inside the Novel record.

export const COVER_WIDTH = 720;
export const COVER_HEIGHT = 900;
export const COVER_SOURCE_LIMIT = 12 * 1024 * 1024;
export const COVER_DATA_URL_LIMIT = 430000;
export const COVER_BACKGROUND = '#FFF8E7';
export const COVER_QUALITIES: readonly number[] = [0.84, 0.76, 0.68, 0.58];
const COVER_RATIO = COVER_WIDTH / COVER_HEIGHT;

export type CoverImageFailure =
  | 'unsupported-image'
  | 'source-too-large'
  | 'image-load-failed'
  | 'invalid-image'
  | 'canvas-unavailable'
  | 'compressed-too-large';

export class CoverImageError extends Error {
  override name = 'CoverImageError';

  constructor(readonly reason: CoverImageFailure) {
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

/** A stored cover is drawn only when it is an image data URL, never as a link to anywhere else. */
export function isCoverDataUrl(value: unknown): value is string {
  return typeof value === 'string' && value.startsWith('data:image/');
}
