// The loading screen shows the brand mark in its first frame: the page is drawn only once the
// image is decoded (index.html starts fetching it while the scripts load). A mark that cannot be
// had in time does not hold the page back for long.
import { BRAND_MARK_SRC } from './BrandMark';

const BRAND_MARK_WAIT_MS = 1000;

function decodeBrandMark(): Promise<void> {
  const image = new Image();
  image.src = BRAND_MARK_SRC;
  return image.decode();
}

/** Calls `start` once the brand mark is decoded, or after `limitMs` when it is not, or failed. */
export async function startAfterBrandMark(
  start: () => void,
  decode: () => Promise<void> = decodeBrandMark,
  limitMs: number = BRAND_MARK_WAIT_MS,
): Promise<void> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const limit = new Promise<void>((resolve) => {
    timer = setTimeout(resolve, limitMs);
  });
  await Promise.race([decode().catch(() => undefined), limit]);
  clearTimeout(timer);
  start();
}
