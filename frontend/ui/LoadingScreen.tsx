import type { CSSProperties } from 'react';
import { useI18n } from '../i18n/LanguageProvider';
import { pickText } from '../i18n/language';
import { BrandMark } from './BrandMark';

/** How far a blurred edge spreads (the blur's standard deviation), in px. */
const EDGE_SPREAD = 64;

/**
 * A circle of `radius` px in `rgb` at `alpha` whose edge fades as a blurred one's does (one and two
 * spreads either side of the edge), painted as a gradient: a blur filter under the spinning
 * indicator had the software renderer blur both circles again at every frame while the library
 * loaded, and the page answered the host's replies more slowly for it.
 */
function softCircle(rgb: string, alpha: number, radius: number): CSSProperties {
  const stop = (share: number, spreads: number) => `rgb(${rgb} / ${(alpha * share).toFixed(3)}) ${radius + spreads * EDGE_SPREAD}px`;
  const stops = [stop(0.98, -2), stop(0.84, -1), stop(0.5, 0), stop(0.16, 1), stop(0, 2)];
  // The box grows by the fade on every side (same centre): a gradient paints only inside its box.
  const reach = 2 * EDGE_SPREAD;
  return {
    boxSizing: 'content-box',
    margin: -reach,
    padding: reach,
    background: `radial-gradient(circle farthest-corner, ${stops.join(', ')})`,
  };
}

/** Shown while the session is checked and the library loads. */
export function LoadingScreen({ failed = false }: { failed?: boolean }) {
  const { language } = useI18n();
  return (
    <div className="tamsel-loading-screen relative flex min-h-screen items-center justify-center overflow-hidden" role="status" aria-live="polite">
      <div aria-hidden="true" className="pointer-events-none absolute -left-24 -top-24 h-96 w-96" style={softCircle('255 229 138', 0.5, 192)} />
      <div aria-hidden="true" className="pointer-events-none absolute -bottom-32 -right-20 h-[28rem] w-[28rem]" style={softCircle('201 220 184', 0.45, 224)} />
      <div className="relative flex flex-col items-center gap-5 px-6 text-center">
        <BrandMark firstFrame className="h-24 w-24 rounded-[28px] shadow-soft" />
        <div className="flex items-baseline gap-3">
          <span className="text-3xl font-semibold tracking-wide text-[#4c463b]">{pickText('塔姆塞', 'Tamsel', language)}</span>
          <span className="text-xs font-semibold uppercase tracking-[0.3em] text-[#a08a5c]">Tamsel</span>
        </div>
        <p className="text-base text-[#6f6656]">{pickText('让写作这件事，轻松一点，舒服一点', 'Make writing feel easier, and a little more comfortable.', language)}</p>
        {failed ? (
          // Nothing is opening any more: the failure takes the place of the spinner.
          <p role="alert" className="max-w-md text-sm text-[#b4232f]">
            {pickText('塔姆塞初始化失败，作品没有改动。请关闭后重新打开塔姆塞。', 'Tamsel could not start. Nothing was changed. Please close and reopen Tamsel.', language)}
          </p>
        ) : (
          <>
            <span data-loading-spinner="" aria-hidden="true" className="h-7 w-7 animate-spin rounded-full border-[3px] border-[#f8c94a]/35 border-t-[#e6ac2f]" />
            <p className="text-sm text-[#8a7f6c]">{pickText('正在打开你的写作空间…', 'Opening your writing space…', language)}</p>
          </>
        )}
      </div>
    </div>
  );
}
