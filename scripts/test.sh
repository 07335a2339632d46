#!/bin/sh
# Builds Fernwhistle and runs every test, headless.
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${FERNWHISTLE_BUILD_DIR:-$ROOT/build}"
"$ROOT/scripts/install-deps.sh"
"$ROOT/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
cd "$BUILD"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600 "$@"
