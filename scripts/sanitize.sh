#!/bin/sh
# Builds the program and its tests with the address and undefined-behaviour
# sanitizers into build-asan/ (or $FERNWHISTLE_SANITIZE_DIR) and runs the
# tests whose names match the pattern, each as often as asked:
#
#   scripts/sanitize.sh [ctest-pattern] [repeat]
#   scripts/sanitize.sh --configure        (configures the tree and stops)
#
# e.g. scripts/sanitize.sh ConnectionCheckTest 200. A heap fault or undefined
# behaviour stops the test at the faulty access with both stacks, where the
# plain build would fail later, elsewhere, or not at all. Slow (several times
# the plain build's time per test); not part of CI. Set SANITIZE_TARGETS to
# build only some test binaries (the program and the stand-in are always
# built, since tests run them). On a shared machine, SANITIZE_BUILD_JOBS caps
# the build's parallel jobs (every core by default) and SANITIZE_JOBS the
# tests run at once (2 by default). One test may run SANITIZE_TIMEOUT
# seconds (1200 by default); a long FERNWHISTLE_PRESS_ROUNDS run of the
# screen reader storm asks for more.
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${FERNWHISTLE_SANITIZE_DIR:-$ROOT/build-asan}"
CONFIGURE_ONLY=false
if [ "${1:-}" = --configure ]; then
  CONFIGURE_ONLY=true
  shift
fi
PATTERN="${1:-.}"
BUILD_JOBS="${SANITIZE_BUILD_JOBS:-$(nproc)}"
REPEAT="${2:-1}"
TIMEOUT="${SANITIZE_TIMEOUT:-1200}"

# The tests of this tree carry no limit of their own, which would win over
# --timeout below (the plain build gives each 300 s): a tree configured
# before they left it empty is configured again.
if [ ! -f "$BUILD/build.ninja" ] || ! grep -qx 'FERNWHISTLE_TEST_TIMEOUT:STRING=' "$BUILD/CMakeCache.txt"; then
  # Clang, as for the plain build, unless CXX names another compiler. Line
  # tables (-g1) name file and line in every stack at a fraction of the
  # compile time that full debugging information takes.
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER="${CXX:-clang++}" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DFERNWHISTLE_TEST_TIMEOUT:STRING= >/dev/null
fi
if $CONFIGURE_ONLY; then
  exit 0
fi
if [ -n "${SANITIZE_TARGETS:-}" ]; then
  # shellcheck disable=SC2086
  cmake --build "$BUILD" --parallel "$BUILD_JOBS" --target Fernwhistle fernwhistle_engine_standin $SANITIZE_TARGETS
else
  cmake --build "$BUILD" --parallel "$BUILD_JOBS"
fi

# Leaks are not what these runs look for, and Qt's, ICU's and fontconfig's
# caches made on first use would be reported as such.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}"
# Reports that are no fault of the program (each says why) are suppressed.
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1:suppressions=$ROOT/scripts/ubsan-suppressions.txt}"
export QT_QPA_PLATFORM=offscreen
cd "$BUILD"
ctest --output-on-failure --timeout "$TIMEOUT" -R "$PATTERN" --repeat "until-fail:$REPEAT" --parallel "${SANITIZE_JOBS:-2}"
