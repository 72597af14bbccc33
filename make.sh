#!/bin/sh
# The README's commands on any Debian 12, a fresh minimal one included, as root:
#   sh make.sh run     build and start Tamsel
#   sh make.sh test    build and run every test
# Installs make where it is missing, then runs make with the same arguments (any target and
# variable of the Makefile); the make target's own set-up installs the rest.
set -eu
cd "$(dirname "$0")"
if ! command -v make >/dev/null 2>&1; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "make is missing: run this as root, or first: sudo apt-get install make" >&2
    exit 1
  fi
  echo "Installing: make"
  export DEBIAN_FRONTEND=noninteractive
  apt-get -o DPkg::Lock::Timeout=600 update -qq
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends make
fi
exec make "$@"
