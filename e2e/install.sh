#!/usr/bin/env bash
# Installs the end-to-end harness's packages (webdriverio) when e2e's lock file changed since the
# last install; the end-to-end tests, the benchmarks and the scripts' type check need them.
set -euo pipefail
cd "$(dirname "$0")"
stamp=node_modules/.tamsel-lock
if [[ ! -f $stamp ]] || ! cmp -s package-lock.json "$stamp"; then
  npm ci --no-audit --no-fund --loglevel=error >/dev/null
  cp package-lock.json "$stamp"
fi
