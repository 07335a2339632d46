#!/bin/sh
# Builds the fuzz targets with clang, libFuzzer and the address and
# undefined-behaviour sanitizers into build-fuzz/ (or $FERNWHISTLE_FUZZ_DIR)
# and runs each for the given number of seconds, at most three at a time.
#
#   scripts/fuzz.sh [seconds-per-target] [target...]
#
# Each target starts from its seeds in tests/fuzz/corpus/<target>/ and keeps
# what it learns in build-fuzz/corpus/<target>/; crashes land in
# build-fuzz/crashes/<target>/. Copy a crash worth keeping into
# tests/fuzz/regressions/<target>/ once it is fixed: the test suite replays
# that folder. Set FUZZ_JOBS for more or fewer fuzzers at once, FUZZ_ARGS for
# extra libFuzzer flags. Not part of CI.
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${FERNWHISTLE_FUZZ_DIR:-$ROOT/build-fuzz}"
SECONDS_EACH="${1:-60}"
[ $# -gt 0 ] && shift
JOBS="${FUZZ_JOBS:-3}"
ALL_TARGETS="json_document document_load iso8601 property_list canonical_json canvas_host observation_request schedule_text"
TARGETS="${*:-$ALL_TARGETS}"

# clang and libFuzzer are needed here only, so they are installed here
# rather than by install-deps.sh.
"$ROOT/scripts/install-deps.sh"
for pkg in clang-14 libclang-rt-14-dev; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends clang-14 libclang-rt-14-dev
    break
  fi
done

if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
    -DFERNWHISTLE_FUZZ=ON >/dev/null
fi
targets=""
for target in $TARGETS; do targets="$targets fuzz_$target"; done
cmake --build "$BUILD" --parallel "$(nproc)" --target $targets

# Leaks are not what these runs look for, and Qt's and ICU's caches made on
# first use would be reported as such.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 TZ=UTC
# The document targets write every input into a temporary project: in memory
# they run several times faster than on a disk other builds keep busy.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi

run_target() {
  target="$1"
  corpus="$BUILD/corpus/$target"
  crashes="$BUILD/crashes/$target"
  mkdir -p "$corpus" "$crashes"
  dict=""
  [ -f "$ROOT/tests/fuzz/dictionaries/$target.dict" ] && dict="-dict=$ROOT/tests/fuzz/dictionaries/$target.dict"
  # shellcheck disable=SC2086
  "$BUILD/tests/fuzz/fuzz_$target" "$corpus" "$ROOT/tests/fuzz/corpus/$target" $dict \
    -max_total_time="$SECONDS_EACH" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$crashes/" ${FUZZ_ARGS:-} >"$BUILD/logs/$target.log" 2>&1 || true
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$BUILD/logs/$target.log" | tail -n 1)
  found=$(find "$crashes" -type f | wc -l)
  echo "$target: ${executions:-?} executions in ${SECONDS_EACH} s, corpus $(find "$corpus" -type f | wc -l) inputs, $found crash files in $crashes"
}

mkdir -p "$BUILD/logs"
running=0
for target in $TARGETS; do
  run_target "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$JOBS" ]; then
    wait
    running=0
  fi
done
wait
