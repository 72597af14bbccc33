#!/usr/bin/env bash
# The application as it is installed: `cmake --install` of the build folder into
# a scratch DESTDIR (kept there for the end-to-end suite, which starts the
# installed executable) holds exactly installed_files.txt below /usr/local, its
# launcher and metadata pass their validators, the uninstall removes every file
# it wrote, and the Debian package holds the same files below /usr with the
# linked libraries and the music's GStreamer plug-ins among its dependencies.
#   check_install.sh BUILD_DIR DESTDIR
# Prints "ok - …" or "not ok - …" per check and "install: N passed, N failed" last.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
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
}

metadata_is_valid() {
  local metainfo=$destdir$prefix/share/metainfo/$app_id.metainfo.xml
  # The tree as well as the file: the metadata's launchable must be the installed launcher.
  appstreamcli validate --no-net --strict "$metainfo" || return 1
  appstreamcli validate-tree --no-net --strict "$destdir$prefix" || return 1
  grep -q "<release version=\"$version\"" "$metainfo" || { echo "no release $version in the metadata"; return 1; }
}

uninstall_removes_every_file() {
  cp -a "$destdir" "$scratch/removal"
  cp "$build/install_manifest.txt" "$scratch/manifest"
  DESTDIR=$scratch/removal cmake -DMANIFEST="$scratch/manifest" -P "$here/../../packaging/uninstall.cmake" || return 1
  local left
  left=$(files_below "$scratch/removal")
  [[ -z $left ]] || { echo "left after the uninstall:"; echo "$left"; return 1; }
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
                 gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav; do
    [[ ", $depends," == *", $package"[\ ,]* ]] || missing+=("$package")
  done
  ((${#missing[@]} == 0)) || { echo "Depends lacks ${missing[*]}"; return 1; }
  diff -u <(sed 's|^|usr/|' "$expected" | LC_ALL=C sort) \
          <(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | LC_ALL=C sort)
}

check "cmake --install into a scratch DESTDIR" install_into_destdir
check "the install holds exactly installed_files.txt below $prefix" holds_the_expected_files
check "desktop-file-validate: the launcher, its command, icon and window class" launcher_is_valid
check "appstreamcli validate: the metadata and its launcher, release $version" metadata_is_valid
check "the uninstall removes every file the install wrote" uninstall_removes_every_file
check "the Debian package: its files below /usr and its dependencies" package_is_complete
echo "install: $passed passed, $failed failed"
((failed == 0))
