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

function decodeImage(file: Blob): Promise<HTMLImageElement> {
  const url = URL.createObjectURL(file);
  return new Promise<HTMLImageElement>((resolve, reject) => {
    const image = new Image();
    image.onload = () => resolve(image);
    image.onerror = () => reject(new CoverImageError('image-load-failed'));
    image.src = url;
  }).finally(() => URL.revokeObjectURL(url));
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
  if (image.naturalWidth === 0 || image.naturalHeight === 0) throw new CoverImageError('invalid-image');

  const canvas = document.createElement('canvas');
  canvas.width = COVER_WIDTH;
  canvas.height = COVER_HEIGHT;
  const context = canvas.getContext('2d');
  if (!context) throw new CoverImageError('canvas-unavailable');
  // Transparent parts of the source end up in the cover's paper colour, not black.
  context.fillStyle = COVER_BACKGROUND;
  context.fillRect(0, 0, COVER_WIDTH, COVER_HEIGHT);
  const crop = coverCrop(image.naturalWidth, image.naturalHeight);
  context.drawImage(image, crop.x, crop.y, crop.width, crop.height, 0, 0, COVER_WIDTH, COVER_HEIGHT);

  const dataUrl = firstSmallEnough((quality) => canvas.toDataURL('image/jpeg', quality));
  if (dataUrl === null) throw new CoverImageError('compressed-too-large');
  return dataUrl;
}

/** A stored cover is drawn only when it is an image data URL, never as a link to anywhere else. */
export function isCoverDataUrl(value: unknown): value is string {
  return typeof value === 'string' && value.startsWith('data:image/');
}
