#!/bin/sh
# Writes the stand-in engine's demo school into a new project folder, for the
# cold-start driver: make_demo_project.sh <folder> [heavy]
set -eu
[ $# -ge 1 ] || { echo "usage: $0 <folder> [heavy]" >&2; exit 2; }
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUNDLE="${FERNWHISTLE_BUILD_DIR:-$ROOT/build}/Fernwhistle"
mkdir -p "$1/secrets"
PROJECT="$(cd "$1" && pwd)"
printf '{"setup_complete": true, "canvas_base_url": "https://canvas.demo.edu"}\n' > "$PROJECT/config.json"
printf 'token-for-benchmarks' > "$PROJECT/secrets/canvas_token"
if [ "${2:-}" = heavy ]; then
  printf '{"heavy": true, "timetable": true}\n' > "$PROJECT/scenario.json"
else
  printf '{"timetable": true}\n' > "$PROJECT/scenario.json"
fi
cd "$PROJECT"
FERNWHISTLE_HOME="$PROJECT" FERNWHISTLE_STANDIN_SCENARIO="$PROJECT/scenario.json" \
PYTHONPATH="$BUNDLE/Resources/engine" \
  "$BUNDLE/Resources/Runtime/bin/python3" -B -s "$BUNDLE/Resources/engine/engine.pyc" --run-source app
