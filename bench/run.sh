#!/usr/bin/env bash
# Benchmarks of the real build/tamsel on a long-novel library, under the same
# private D-Bus session and virtual display as the end-to-end tests. Prints
# one figure per line ("name: value unit"); only a lost save fails the run.
#   TAMSEL_BINARY       the app to measure (default build/tamsel)
#   TAMSEL_BENCH_CACHE  where the generated library is kept between runs
set -euo pipefail
# The project's own Node.js, where the set-up fetched one into .node/, comes first, as in the Makefile.
project_node=$(realpath -m "$(dirname "$0")/../.node/node_modules/.bin")
if [[ -d $project_node ]]; then export PATH=$project_node:$PATH; fi
binary=$(realpath -m "${TAMSEL_BINARY:-$(dirname "$0")/../build/tamsel}")
cd "$(dirname "$0")"

if [[ ! -x $binary ]]; then
  echo "bench: $binary is missing; run 'make build' first" >&2
  exit 1
fi
export TAMSEL_BINARY=$binary
export TAMSEL_BENCH_CACHE=${TAMSEL_BENCH_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tamsel-bench}
mkdir -p "$TAMSEL_BENCH_CACHE"

# The harness's webdriverio, installed as the end-to-end tests install it.
bash ../e2e/install.sh

# The bare WebKitGTK window the app's start is compared with.
bare=$TAMSEL_BENCH_CACHE/bare-webview
if [[ ! -x $bare || bare_webview.c -nt $bare ]]; then
  cc -O2 -o "$bare" bare_webview.c $(pkg-config --cflags --libs webkit2gtk-4.1)
fi
export TAMSEL_BENCH_BARE=$bare

# Key to screen at the X server, and the GtkTextView the typing figures are also compared with.
key_to_screen=$TAMSEL_BENCH_CACHE/key-to-screen
if [[ ! -x $key_to_screen || key_to_screen.c -nt $key_to_screen ]]; then
  cc -O2 -o "$key_to_screen" key_to_screen.c $(pkg-config --cflags --libs x11 xext xtst xdamage)
fi
export TAMSEL_BENCH_KEY_TO_SCREEN=$key_to_screen
text_view=$TAMSEL_BENCH_CACHE/bare-text-view
if [[ ! -x $text_view || bare_text_view.c -nt $text_view ]]; then
  cc -O2 -o "$text_view" bare_text_view.c $(pkg-config --cflags --libs gtk+-3.0)
fi
export TAMSEL_BENCH_TEXT_VIEW=$text_view

# The bare editor page the typing and opening figures are compared with, built from the front end.
bare_editor=$TAMSEL_BENCH_CACHE/bare-editor
if [[ ! -f $bare_editor/bare-editor.html ]] || [[ -n $(find ../frontend/bench ../frontend/editor ../frontend/styles -newer "$bare_editor/bare-editor.html" -print -quit) ]]; then
  (cd ../frontend && npx vite build --config bench/vite.config.ts --outDir "$bare_editor" --logLevel error)
fi
export TAMSEL_BENCH_BARE_EDITOR=$bare_editor

# e2e/lib/session.sh runs `node run.mjs` from the current folder: bench/run.mjs here.
# The bus and the accessibility registry it starts talk on both streams; only the figures matter.
timeout --kill-after=30 870 dbus-run-session -- bash ../e2e/lib/session.sh "$@" \
  2> >(grep --line-buffered -v -e '^dbus-daemon\[' -e 'SpiRegistry daemon' >&2) \
  | { grep --line-buffered -v 'SpiRegistry daemon' || true; }
