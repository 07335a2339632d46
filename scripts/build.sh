#!/bin/sh
# Configures and builds into build/ (or $FERNWHISTLE_BUILD_DIR).
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${FERNWHISTLE_BUILD_DIR:-$ROOT/build}"
if [ ! -f "$BUILD/build.ninja" ]; then
  # Optimised but without debug information: about 40% less compile time,
  # which keeps a fresh CI build on two cores well inside its budget. Clang
  # compiles Qt's and GoogleTest's templates in about half the processor
  # time GCC takes, so it is the default; CXX picks another compiler.
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_COMPILER="${CXX:-clang++}" \
    -DCMAKE_CXX_FLAGS_RELEASE="-O1" >/dev/null
fi
cmake --build "$BUILD" --parallel "$(nproc)" "$@"
