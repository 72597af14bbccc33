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
# On a busy machine the daemon can answer before the login keyring exists;
# wait for it (and unlock once more) rather than let the first write prompt.
login_keyring_ready() {
  gdbus call --session --dest org.freedesktop.secrets --object-path /org/freedesktop/secrets \
    --method org.freedesktop.DBus.Properties.Get org.freedesktop.Secret.Service Collections 2>/dev/null |
    grep -q '/collection/login'
}
for attempt in $(seq 1 50); do
  login_keyring_ready && break
  if (( attempt % 10 == 0 )); then
    printf 'tamsel-test' | HOME=$keyring_home gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || true
  fi
  sleep 0.2
done
"$@"
