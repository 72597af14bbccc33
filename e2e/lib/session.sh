#!/usr/bin/env bash
# Inside the private D-Bus session: unlock a keyring for the credential
# store, then run the tests on a virtual display.
set -euo pipefail
keyring_dir=$(mktemp -d)
# A password on standard input creates and unlocks the login keyring on the
# spot (an empty one leaves no login keyring, and every write then prompts).
eval "$(printf 'tamsel-test' | HOME=$keyring_dir gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" || true
eval "$(HOME=$keyring_dir gnome-keyring-daemon --start --components=secrets 2>/dev/null)" || true
trap 'rm -rf "$keyring_dir"' EXIT
xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" node run.mjs "$@"
