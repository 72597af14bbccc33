#!/usr/bin/env bash
# Renders the icon theme's PNGs from tamsel.svg (the design of icons/: a saffron tile with 塔 in
# white, the glyph drawn as a path). Needs librsvg2-bin and optipng; the PNGs are committed, so the
# build never runs this.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 24 32 48 64 128 256 512; do
  rsvg-convert --width "$size" --height "$size" tamsel.svg --output "$size.png"
  optipng -quiet -o7 -strip all "$size.png"
done
