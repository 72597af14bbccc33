#!/usr/bin/env bash
# End-to-end tests of the real build/tamsel: a private D-Bus session with an
# unlocked keyring, a virtual X display, and WebKitWebDriver driving the app.
# Prints "N passed, N failed" last; exits non-zero when anything failed.
#   bash e2e/run.sh                                        every file
#   bash e2e/run.sh e2e/tests/desk.test.mjs                one file
#   bash e2e/run.sh --test-name-pattern='restart' e2e/tests/desk.test.mjs   the tests named so
set -euo pipefail
# The project's own Node.js, where the set-up fetched one into .node/, comes first, as in the Makefile.
project_node=$(realpath -m "$(dirname "$0")/../.node/node_modules/.bin")
if [[ -d $project_node ]]; then export PATH=$project_node:$PATH; fi
binary=$(realpath -m "${TAMSEL_BINARY:-$(dirname "$0")/../build/tamsel}")
# The cloud edition's test build, for the tests that need one.
export TAMSEL_CLOUD_TEST_BINARY=$(realpath -m "${TAMSEL_CLOUD_TEST_BINARY:-$(dirname "$binary")/tamsel-cloud-test}")
# The executable as `make test-install` installed it into its scratch DESTDIR.
export TAMSEL_INSTALLED_BINARY=$(realpath -m "${TAMSEL_INSTALLED_BINARY:-$(dirname "$binary")/install-check/usr/local/bin/tamsel}")
# Files named from wherever the script was started, before it moves into e2e/.
args=()
for arg in "$@"; do
  if [[ $arg != -* && -e $arg ]]; then arg=$(realpath "$arg"); fi
  args+=("$arg")
done
cd "$(dirname "$0")"

if [[ ! -x $binary ]]; then
  echo "e2e: $binary is missing; run 'make build' first" >&2
  echo "0 passed, 1 failed"
  exit 1
fi
export TAMSEL_BINARY=$binary

# webdriverio, installed when the lock file changed since the last install.
bash install.sh

rm -rf out && mkdir -p out
# A bound on the whole suite (it takes about 15 minutes on a busy machine), so that a hang ends
# the run; the bus daemon reports each service it starts, and only the tests' output matters.
timeout --kill-after=30 "${TAMSEL_E2E_TIMEOUT:-2400}" dbus-run-session -- bash lib/session.sh "${args[@]}" 2> >(grep -v '^dbus-daemon\[' >&2)
