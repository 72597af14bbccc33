#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, run and test Tamsel.
# Safe to run again: it only installs packages that are missing, and runs
# `npm ci` only when the front end's lock file changed since the last install.
set -euo pipefail
cd "$(dirname "$0")/.."

APT_PACKAGES=(
  build-essential cmake pkg-config
  libgtk-3-dev libwebkit2gtk-4.1-dev webkit2gtk-driver
  libsecret-1-dev libcurl4-openssl-dev nlohmann-json3-dev
  libbrotli-dev libsqlite3-dev sqlite3 libgtest-dev ca-certificates openssl
  xvfb xauth x11-utils xdotool dbus dbus-x11 gnome-keyring libsecret-tools libglib2.0-bin
  fonts-noto-cjk fonts-noto-color-emoji imagemagick ripgrep
  pandoc libreoffice-writer poppler-utils unzip  # the export tests read Word files with these
  # Background music plays through GStreamer: MP3, WAV and OGG (base, good) and AAC in M4A (libav);
  # sox makes the short WAV that the end-to-end test plays.
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav sox
  # make deb (CPack picks the executables out with file and asks dpkg-shlibdeps what they
  # link) and the checks of the installed launcher and metadata.
  dpkg-dev file desktop-file-utils appstream
  libxtst-dev libxdamage-dev  # `make bench` presses keys and watches the screen with these
  ibus ibus-gtk3 ibus-libpinyin  # an end-to-end test types through a real pinyin input method
  nodejs npm
)

missing=()
for pkg in "${APT_PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    # nodejs/npm may come from outside Debian; a working `node` is enough.
    if [[ "$pkg" == nodejs || "$pkg" == npm ]] && command -v "${pkg/nodejs/node}" >/dev/null 2>&1; then
      continue
    fi
    missing+=("$pkg")
  fi
done

if ((${#missing[@]})); then
  if [[ $(id -u) -ne 0 ]]; then
    echo "Missing packages: ${missing[*]}" >&2
    echo "Run as root (or: sudo apt-get install ${missing[*]})" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The front end's build tools name the Node.js releases they run on (frontend/package.json
# "engines"); with an older one the build would fail deep inside, so the set-up stops here.
node scripts/node-version.cjs

if [[ -f frontend/package-lock.json ]]; then
  stamp=frontend/node_modules/.tamsel-lock
  if [[ ! -f $stamp ]] || ! cmp -s frontend/package-lock.json "$stamp"; then
    (cd frontend && npm ci --no-audit --no-fund)
    cp frontend/package-lock.json "$stamp"
  fi
fi
