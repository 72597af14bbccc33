// The square brand image; decorative unless a text is given, sized by its caller.
export const BRAND_MARK_SRC = '/brand/tamsel-mark-256.png';

export function BrandMark({ className = '', label }: { className?: string; label?: string }) {
  return (
    <img
      src={BRAND_MARK_SRC}
      alt={label ?? ''}
      aria-hidden={label ? undefined : true}
      draggable={false}
      decoding="async"
      className={className}
    />
  );
}
