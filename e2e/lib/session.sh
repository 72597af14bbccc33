#!/usr/bin/env bash
# Inside the private D-Bus session: the test keyring for the credential store
# (started as for the host's keyring tests), then the tests on a virtual display.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bash "$here/../../tests/host/keyring_session.sh" \
  xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" node run.mjs "$@"
