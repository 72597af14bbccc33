// The square brand image; decorative unless a text is given, sized by its caller.
export const BRAND_MARK_SRC = '/brand/tamsel-mark-256.png';

interface BrandMarkProps {
  className?: string;
  label?: string;
  /** Drawn with the frame it appears in (the loading screen), not decoded on the side. */
  firstFrame?: boolean;
}

export function BrandMark({ className = '', label, firstFrame = false }: BrandMarkProps) {
  return (
    <img
      src={BRAND_MARK_SRC}
      alt={label ?? ''}
      aria-hidden={label ? undefined : true}
      draggable={false}
      decoding={firstFrame ? 'sync' : 'async'}
      className={className}
    />
  );
}
