#!/usr/bin/env bash
# Draws the brand images: a warm saffron tile with 塔 in white.
# Needs ImageMagick and fonts-noto-cjk; the PNGs are committed, so the build never runs this.
set -euo pipefail
cd "$(dirname "$0")"
FONT=Noto-Sans-CJK-SC-Bold

# mark SIZE OUT: rounded tile with transparent corners (header, loading screen, favicon).
mark() {
  local s=$1 out=$2 r=$(( $1 * 22 / 100 )) pt=$(( $1 * 60 / 100 ))
  convert -size "${s}x${s}" gradient:'#FAD35C-#E6A92C' \
    \( -size "${s}x${s}" xc:black -fill white -draw "roundrectangle 0,0,$((s-1)),$((s-1)),$r,$r" \) \
    -alpha off -compose CopyOpacity -composite -compose Over \
    -font "$FONT" -pointsize "$pt" -fill white -gravity center -annotate +0+$(( s / 40 )) '塔' \
    -strip "$out"
}

# icon SIZE OUT: full-bleed square with the glyph inside the maskable safe zone.
icon() {
  local s=$1 out=$2 pt=$(( $1 * 46 / 100 ))
  convert -size "${s}x${s}" gradient:'#FAD35C-#E6A92C' \
    -font "$FONT" -pointsize "$pt" -fill white -gravity center -annotate +0+$(( s / 50 )) '塔' \
    -strip "$out"
}

mark 64 tamsel-mark-64.png
mark 256 tamsel-mark-256.png
icon 1024 tamsel-icon.png
icon 192 tamsel-icon-192.png
icon 512 tamsel-icon-512.png
icon 180 apple-touch-icon.png
