#!/usr/bin/env bash
# make install: the built edition below PREFIX (DESTDIR in front of every path), stripped, and a
# list of what it made, PREFIX/share/tamsel/installed: each file, then each folder that did not
# exist before (a line ending in "/", deepest first), so that make uninstall leaves nothing behind
# and needs no build folder.
#   DESTDIR=… install.sh BUILD_DIR PREFIX
set -euo pipefail
build=$1
prefix=$2
root=${DESTDIR:-}
record=$prefix/share/tamsel/installed

# The files the install will write: those of an install into a scratch folder.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
DESTDIR=$scratch cmake --install "$build" --prefix "$prefix" >/dev/null
mapfile -t files < <(cd "$scratch" && find . \( -type f -o -type l \) -printf '/%P\n' | LC_ALL=C sort)
files+=("$record")

# The folders it will make; an earlier install's list keeps the ones that one made.
declare -A made=()
if [[ -f $root$record ]]; then
  while IFS= read -r line; do [[ $line == */ ]] && made[$line]=1; done <"$root$record"
fi
for file in "${files[@]}"; do
  folder=$(dirname "$file")
  while [[ $folder != / && ! -d $root$folder ]]; do
    made[$folder/]=1
    folder=$(dirname "$folder")
  done
done

DESTDIR=$root cmake --install "$build" --strip --prefix "$prefix"
mkdir -p "$root$(dirname "$record")"
{
  printf '%s\n' "${files[@]}"
  # Deepest first: a folder is emptied before its parent is looked at.
  ((${#made[@]} == 0)) || printf '%s\n' "${!made[@]}" | awk '{ print gsub("/", "/") "\t" $0 }' | LC_ALL=C sort -rn | cut -f2-
} >"$root$record"
echo "-- Listed for make uninstall: $root$record"
