#!/usr/bin/env bash
# The application as it is installed: `cmake --install` of the build folder into
# a scratch DESTDIR (kept there for the end-to-end suite, which starts the
# installed executable) holds exactly installed_files.txt below /usr/local, its
# launcher and metadata pass their validators, its icons have their sizes, the
# executable answers --help and --version without a display, make uninstall
# removes every file and folder make install made (and nothing else, with no
# build folder), and the Debian package holds the same files below /usr with the
# linked libraries, the music's GStreamer plug-ins and the fonts among its
# dependencies, and lintian finds nothing to warn of.
#   check_install.sh BUILD_DIR DESTDIR
# Prints "ok - …" or "not ok - …" per check and "install: N passed, N failed" last.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
build=$(realpath -m "$1")
destdir=$(realpath -m "$2")
prefix=/usr/local
app_id=com.tamsel.writer.cn
expected=$here/installed_files.txt
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

passed=0 failed=0
check() {  # check NAME COMMAND…: runs the command, its output shown only when it fails
  local name=$1
  shift
  if "$@" >"$scratch/said" 2>&1; then
    passed=$((passed + 1))
    echo "ok - $name"
  else
    failed=$((failed + 1))
    echo "not ok - $name"
    sed 's/^/  /' "$scratch/said"
  fi
}

# The files below a folder, one path relative to it a line, sorted.
files_below() { (cd "$1" && find . -type f -o -type l) | sed 's|^\./||' | LC_ALL=C sort; }

install_into_destdir() {
  rm -rf "$destdir"
  DESTDIR=$destdir cmake --install "$build" --strip --prefix "$prefix"
}

holds_the_expected_files() {
  diff -u <(sed "s|^|${prefix#/}/|" "$expected" | LC_ALL=C sort) <(files_below "$destdir") || return 1
  [[ -x $destdir$prefix/bin/tamsel ]] || { echo "bin/tamsel is not executable"; return 1; }
  local mode
  for file in $(grep -v '^bin/' "$expected"); do
    mode=$(stat -c %a "$destdir$prefix/$file")
    [[ $mode == 644 ]] || { echo "$file has mode $mode, not 644"; return 1; }
  done
}

launcher_is_valid() {
  local desktop=$destdir$prefix/share/applications/$app_id.desktop
  # Its hints and warnings count too: it exits 0 on those.
  local said
  said=$(desktop-file-validate "$desktop" 2>&1) && [[ -z $said ]] || { echo "$said"; return 1; }
  # What the validator cannot see: the command, the icon and the window class it names.
  local exec icon wm_class
  exec=$(sed -n 's/^Exec=//p' "$desktop")
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
  [[ -x $destdir$prefix/bin/$exec ]] || { echo "Exec=$exec is not an installed executable"; return 1; }
  [[ $icon == "$app_id" && -f $destdir$prefix/share/icons/hicolor/128x128/apps/$icon.png ]] ||
    { echo "Icon=$icon is not an installed icon"; return 1; }
  [[ $wm_class == "$app_id" ]] || { echo "StartupWMClass=$wm_class is not the application id"; return 1; }
  local key
  for key in 'Name[zh_CN]' 'Name[zh_TW]' 'Comment[zh_CN]' 'Comment[zh_TW]'; do
    grep -qF "$key=" "$desktop" || { echo "the launcher has no $key"; return 1; }
  done
}

# Each PNG of the icon theme is as large as its folder says, and the scalable one is an SVG.
icons_have_their_sizes() {
  local icons=$destdir$prefix/share/icons/hicolor png size
  for png in "$icons"/*/apps/$app_id.png; do
    size=$(basename "$(dirname "$(dirname "$png")")")
    file "$png" | grep -q "PNG image data, ${size/x/ x }," || { file "$png"; return 1; }
  done
  file "$icons/scalable/apps/$app_id.svg" | grep -q 'SVG' || { file "$icons/scalable/apps/$app_id.svg"; return 1; }
}

# Without a display: --help and --version on standard output with exit 0; anything else refused
# with exit 2 on standard error, and no window tried.
command_line_answers() {
  local tamsel=$destdir$prefix/bin/tamsel said status
  said=$(env -u DISPLAY -u WAYLAND_DISPLAY "$tamsel" --version 2>/dev/null) || { echo "--version exited $?"; return 1; }
  [[ $said == "tamsel $version" ]] || { echo "--version said \"$said\""; return 1; }
  said=$(env -u DISPLAY -u WAYLAND_DISPLAY "$tamsel" --help 2>/dev/null) || { echo "--help exited $?"; return 1; }
  [[ $said == *"Usage: tamsel"* ]] || { echo "--help said \"$said\""; return 1; }
  said=$(env -u DISPLAY -u WAYLAND_DISPLAY "$tamsel" --no-such-option 2>"$scratch/refusal")
  status=$?
  [[ $status == 2 && -z $said ]] || { echo "--no-such-option exited $status with \"$said\" on standard output"; return 1; }
  grep -q 'unknown argument "--no-such-option"' "$scratch/refusal" || { cat "$scratch/refusal"; return 1; }
}

metadata_is_valid() {
  local metainfo=$destdir$prefix/share/metainfo/$app_id.metainfo.xml
  # The tree as well as the file: the metadata's launchable must be the installed launcher.
  appstreamcli validate --no-net --strict "$metainfo" || return 1
  appstreamcli validate-tree --no-net --strict "$destdir$prefix" || return 1
  grep -q "<release version=\"$version\"" "$metainfo" || { echo "no release $version in the metadata"; return 1; }
}

# make install into a DESTDIR where one of the folders it uses holds another program's file, then
# make uninstall with an empty build folder: only that file and its folders are left.
uninstall_removes_what_install_made() {
  local target=$scratch/removal other=usr/local/share/applications/other.desktop
  mkdir -p "$target/$(dirname "$other")"
  echo '[Desktop Entry]' >"$target/$other"
  DESTDIR=$target bash "$repo/packaging/install.sh" "$build" "$prefix" || return 1
  [[ -f $target$prefix/share/tamsel/installed ]] || { echo "make install kept no list"; return 1; }
  make --no-print-directory -C "$repo" uninstall DESTDIR="$target" BUILD_DIR="$scratch/no-build" SETUP=done || return 1
  local left
  left=$(cd "$target" && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort)
  [[ $left == "$(printf '%s\n' usr usr/local usr/local/share usr/local/share/applications "$other")" ]] ||
    { echo "left after the uninstall:"; echo "$left"; return 1; }
}

package_is_complete() {
  cpack --config "$build/CPackConfig.cmake" -B "$scratch/package" || return 1
  local deb
  deb=$(echo "$scratch"/package/tamsel_"$version"_*.deb)
  [[ -f $deb ]] || { echo "no tamsel_${version}_*.deb was made"; return 1; }
  dpkg-deb --info "$deb"
  [[ $(dpkg-deb --field "$deb" Package) == tamsel ]] || return 1
  [[ $(dpkg-deb --field "$deb" Version) == "$version" ]] || { echo "the package's version is not $version"; return 1; }
  local depends missing=()
  depends=$(dpkg-deb --field "$deb" Depends)
  for package in libgtk-3-0 libwebkit2gtk-4.1-0 libsecret-1-0 libcurl4 libbrotli1 libsqlite3-0 \
                 gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav \
                 fonts-noto-cjk fonts-noto-color-emoji; do
    [[ ", $depends," == *", $package"[\ ,]* ]] || missing+=("$package")
  done
  ((${#missing[@]} == 0)) || { echo "Depends lacks ${missing[*]}"; return 1; }
  diff -u <(sed 's|^|usr/|' "$expected" | LC_ALL=C sort) \
          <(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | LC_ALL=C sort)
}

# Every tag lintian knows, the pedantic ones included; errors and warnings fail.
package_passes_lintian() {
  local deb
  deb=$(echo "$scratch"/package/tamsel_"$version"_*.deb)
  lintian --pedantic --info --display-experimental "$deb" >"$scratch/lintian" 2>&1
  cat "$scratch/lintian"
  ! grep -qE '^[EW]: ' "$scratch/lintian"
}

check "cmake --install into a scratch DESTDIR" install_into_destdir
check "the install holds exactly installed_files.txt below $prefix" holds_the_expected_files
check "desktop-file-validate: the launcher, its command, icon and window class" launcher_is_valid
check "appstreamcli validate: the metadata and its launcher, release $version" metadata_is_valid
check "the icons of the icon theme have their sizes, and a scalable one" icons_have_their_sizes
check "tamsel --help and --version answer without a display; another argument is refused" command_line_answers
check "make uninstall removes what make install made, without a build folder" uninstall_removes_what_install_made
check "the Debian package: its files below /usr and its dependencies" package_is_complete
check "lintian --pedantic: no error, no warning" package_passes_lintian
echo "install: $passed passed, $failed failed"
((failed == 0))
