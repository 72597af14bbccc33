#!/usr/bin/env bash
# Runs a command inside a private D-Bus session with an unlocked gnome-keyring,
# as a writer's desktop session would have one (the host's keyring tests and
# the end-to-end session both start theirs here).
# Usage: dbus-run-session -- bash keyring_session.sh <command> [arguments…]
set -euo pipefail
keyring_home=$(mktemp -d)
trap 'rm -rf "$keyring_home"' EXIT
# A password on standard input creates and unlocks the login keyring on the
# spot (an empty one leaves no login keyring, and every write then prompts).
eval "$(printf 'tamsel-test' | HOME=$keyring_home gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" || true
eval "$(HOME=$keyring_home gnome-keyring-daemon --start --components=secrets 2>/dev/null)" || true
# On a busy machine the second call can meet a daemon that has not made the login
# keyring yet, and the tests then find no login collection: wait until the bus shows
# it, and after a few seconds replace the daemon with one that makes it.
login_collection_ready() {
  gdbus call --session --dest org.freedesktop.secrets --object-path /org/freedesktop/secrets/collection/login \
    --method org.freedesktop.DBus.Properties.Get org.freedesktop.Secret.Collection Locked >/dev/null 2>&1
}
for attempt in $(seq 1 100); do
  login_collection_ready && break
  if (( attempt % 25 == 0 )); then
    eval "$(printf 'tamsel-test' | HOME=$keyring_home gnome-keyring-daemon --replace --unlock --components=secrets 2>/dev/null)" || true
  fi
  sleep 0.2
done
login_collection_ready || echo "keyring session: the test keyring has no login collection; keyring tests will fail" >&2
"$@"
