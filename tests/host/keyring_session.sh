#!/usr/bin/env bash
# Runs a test binary inside a private D-Bus session with an unlocked
# gnome-keyring, as a writer's desktop session would have one.
# Usage: dbus-run-session -- bash keyring_session.sh <binary> [arguments…]
set -euo pipefail
keyring_home=$(mktemp -d)
trap 'rm -rf "$keyring_home"' EXIT
# A password on standard input creates and unlocks the login keyring on the
# spot (an empty one leaves no login keyring, and every write then prompts).
eval "$(printf 'tamsel-test' | HOME=$keyring_home gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" || true
eval "$(HOME=$keyring_home gnome-keyring-daemon --start --components=secrets 2>/dev/null)" || true
"$@"
