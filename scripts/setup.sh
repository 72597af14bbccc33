#!/usr/bin/env bash
# Installs what a Debian 12 machine lacks for what is asked of it, and nothing more:
#   bash scripts/setup.sh run            build and run the local edition
#   bash scripts/setup.sh run package    the same and make deb
#   bash scripts/setup.sh run test       the same and every test
#   bash scripts/setup.sh run test bench the same and make bench
# The Makefile's targets name their groups (`make run` → run, `make test` → run test).
# Where the machine's Node.js is older than the front end needs, a suitable one is fetched
# from the npm registry into .node/ of this folder, which the Makefile and the test and bench
# scripts put first in PATH; the machine's own Node.js is left as it is.
# Safe to run again: it installs only what is missing, and runs `npm ci` only when the front
# end's lock file changed since the last install.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A GROUP_PACKAGES=(
  [run]="build-essential cmake pkg-config
    libgtk-3-dev libwebkit2gtk-4.1-dev libsecret-1-dev libcurl4-openssl-dev nlohmann-json3-dev
    libbrotli-dev libsqlite3-dev ca-certificates
    fonts-noto-cjk fonts-noto-color-emoji
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav"
  # CPack picks the executables out with file and asks dpkg-shlibdeps what they link.
  [package]="dpkg-dev file"
  # Host tests, the virtual display and keyring of the end-to-end tests, the programs that read the
  # exported Word files (pandoc, LibreOffice, poppler, unzip), sox for the music test's WAV, and
  # the checks of the installed launcher, metadata and package, and a real pinyin input method for
  # the undo test; clang-format for the host code's format check.
  [test]="libgtest-dev sqlite3 openssl clang-format
    xvfb xauth x11-utils xdotool dbus dbus-x11 gnome-keyring libsecret-tools libglib2.0-bin
    webkit2gtk-driver imagemagick sox
    pandoc libreoffice-writer poppler-utils unzip
    dpkg-dev file desktop-file-utils appstream lintian
    ibus ibus-gtk3 ibus-libpinyin"
  # `make bench` presses keys and watches the screen (XTest, XDamage) and times ripgrep.
  [bench]="libxtst-dev libxdamage-dev ripgrep"
)

groups=("$@")
((${#groups[@]})) || groups=(run)
packages=()
for group in "${groups[@]}"; do
  [[ -v GROUP_PACKAGES[$group] ]] || { echo "setup: no group \"$group\" (run, package, test, bench)" >&2; exit 2; }
  packages+=(${GROUP_PACKAGES[$group]})
done

# The project's Node.js comes first, as in the Makefile; it is fetched only when neither it nor
# the machine's own one builds the front end (scripts/node-version.cjs reads "engines").
project_node=$PWD/.node/node_modules/.bin
export PATH=$project_node:$PATH
# A .node/ of another release than the one named now is fetched again.
if [[ -x $project_node/node ]] &&
   [[ $("$project_node/node" --version) != "v$("$project_node/node" scripts/node-version.cjs --release)" ]]; then
  rm -rf .node
  hash -r
fi
node_fits() { command -v node >/dev/null && node scripts/node-version.cjs >/dev/null 2>&1; }
fetch_node=false
if ! node_fits; then
  fetch_node=true
  # Debian's npm (with Debian's Node.js 18) only fetches the right Node.js.
  command -v npm >/dev/null || packages+=(npm)
fi

missing=()
for package in $(printf '%s\n' "${packages[@]}" | sort -u); do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
  if [[ $(id -u) -ne 0 ]]; then
    echo "Missing packages: ${missing[*]}" >&2
    echo "Run as root (or: sudo apt-get install --no-install-recommends ${missing[*]})" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # Another apt run (an unattended upgrade) is waited for, not failed on.
  apt-get -o DPkg::Lock::Timeout=600 update -qq
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
fi

if $fetch_node; then
  node scripts/node-version.cjs || true  # says why
  release=$(node scripts/node-version.cjs --release)
  npm_release=$(node scripts/node-version.cjs --npm-release)
  echo "Fetching Node.js $release and npm $npm_release from the npm registry into .node/"
  rm -rf .node
  mkdir -p .node
  # The registry's node package fetches the release's binary for this machine as it installs.
  (cd .node && npm install --prefix . --no-audit --no-fund --loglevel=error "node@$release" "npm@$npm_release")
  hash -r
  if ! node_fits; then
    echo "setup: the Node.js fetched into .node/ does not run here ($(node --version 2>&1 || true))." >&2
    exit 1
  fi
fi

if [[ -f frontend/package-lock.json ]]; then
  stamp=frontend/node_modules/.tamsel-lock
  if [[ ! -f $stamp ]] || ! cmp -s frontend/package-lock.json "$stamp"; then
    (cd frontend && npm ci --no-audit --no-fund)
    cp frontend/package-lock.json "$stamp"
  fi
fi
