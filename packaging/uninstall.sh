#!/usr/bin/env bash
# make uninstall: removes what make install listed in PREFIX/share/tamsel/installed (below
# DESTDIR when set): its files, then the folders it made, where nothing else was put in them since.
#   DESTDIR=… uninstall.sh PREFIX
set -euo pipefail
prefix=$1
root=${DESTDIR:-}
record=$root$prefix/share/tamsel/installed
if [[ ! -f $record ]]; then
  echo "Nothing to uninstall: no record of an install at $record (give make install's PREFIX and DESTDIR)" >&2
  exit 1
fi
mapfile -t lines <"$record"
for line in "${lines[@]}"; do
  [[ $line == */ || -z $line ]] && continue
  if [[ -e $root$line || -L $root$line ]]; then
    echo "-- Removing $root$line"
    rm -f -- "$root$line"
  fi
done
for line in "${lines[@]}"; do
  [[ $line == */ ]] || continue
  folder=$root${line%/}
  [[ -d $folder ]] || continue
  if rmdir -- "$folder" 2>/dev/null; then
    echo "-- Removing $folder/"
  else
    echo "-- Keeping $folder/: something else is in it"
  fi
done
