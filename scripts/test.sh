#!/bin/sh
# Builds Fernwhistle and runs every test, headless.
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${FERNWHISTLE_BUILD_DIR:-$ROOT/build}"
"$ROOT/scripts/install-deps.sh"
"$ROOT/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
cd "$BUILD"
# Many tests spend part of their time waiting on the stand-in engine, the
# browser's processes or a window's frames: half as many tests again as
# there are cores keeps every core busy (three at once on two cores).
jobs=$(( $(nproc) * 3 / 2 ))
ctest --output-on-failure --parallel "$jobs" --timeout 600 "$@"
