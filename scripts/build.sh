#!/bin/sh
# Configures and builds into build/ (or $FERNWHISTLE_BUILD_DIR).
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${FERNWHISTLE_BUILD_DIR:-$ROOT/build}"
if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$BUILD" --parallel "$(nproc)" "$@"
