#!/usr/bin/env bash
# Starts the cloud edition's test build (build/tamsel-cloud-test) against the
# bundled loopback cloud service of tests/fakes, which runs as long as the app.
set -euo pipefail
cd "$(dirname "$0")/.."
binary=${1:-build/tamsel-cloud-test}

# The service ends when its standard input closes, that is with this script.
coproc CLOUD { exec node tests/fakes/cloud/server.mjs --exit-with-stdin; }
read -r announcement <&"${CLOUD[0]}"
field() { node -e 'process.stdout.write(String(JSON.parse(process.argv[1])[process.argv[2]]))' "$announcement" "$1"; }
origin=$(field origin)
control=$(field controlOrigin)
echo "Loopback cloud service: $origin (control API: $control)"
# Accounts registered here are signed in at once, without the mailed link.
node -e 'fetch(process.argv[1] + "/control/config", {method: "PUT", body: JSON.stringify({requireEmailVerification: false})})' "$control"
TAMSEL_TEST_CLOUD_ORIGIN=$origin TAMSEL_TEST_CLOUD_CA=$(field caFile) "$binary"
