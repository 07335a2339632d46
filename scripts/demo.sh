#!/bin/sh
# Builds Fernwhistle and starts it on a demo project: a synthetic school
# written by the stand-in engine into a folder outside the repository.
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${FERNWHISTLE_BUILD_DIR:-$ROOT/build}"
DEMO="${FERNWHISTLE_DEMO_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/fernwhistle-demo}"
"$ROOT/scripts/install-deps.sh"
"$ROOT/scripts/build.sh"

BUNDLE="$BUILD/Fernwhistle"
mkdir -p "$DEMO"
chmod 700 "$DEMO"
if [ ! -f "$DEMO/config.json" ]; then
  (umask 077 && cat > "$DEMO/config.json" <<JSON
{
  "auto_sync_enabled": false,
  "canvas_base_url": "https://canvas.demo-university.example",
  "expected_current_courses": [],
  "product_name": "Fernwhistle",
  "scan_days": 21,
  "setup_complete": true,
  "user_name": "Demo Student"
}
JSON
  )
fi
# The stand-in never calls a school, but the app treats a project without a
# token as not connected yet; the demo's token is a placeholder.
if [ ! -f "$DEMO/secrets/canvas_token" ]; then
  mkdir -p "$DEMO/secrets"
  chmod 700 "$DEMO/secrets"
  (umask 077 && printf 'demo-placeholder-token' > "$DEMO/secrets/canvas_token")
fi
# One stand-in sync so the demo opens on today's synthetic semester.
(cd "$DEMO" && FERNWHISTLE_HOME="$DEMO" PYTHONHOME="$BUNDLE/Resources/Runtime" \
  PYTHONPATH="$BUNDLE/Resources/engine" \
  "$BUNDLE/Resources/Runtime/bin/python3" -B -s "$BUNDLE/Resources/engine/engine.pyc" \
  --run-source demo --sync-mode full >/dev/null) || echo "stand-in sync failed; starting anyway" >&2
# The demo school's saved requirement sources, shown on the Courses page.
(cd "$DEMO" && FERNWHISTLE_HOME="$DEMO" PYTHONHOME="$BUNDLE/Resources/Runtime" \
  PYTHONPATH="$BUNDLE/Resources/engine" \
  "$BUNDLE/Resources/Runtime/bin/python3" -B -s "$BUNDLE/Resources/engine/engine.pyc" \
  --write-demo-requirements >/dev/null) || echo "stand-in requirement root failed; starting anyway" >&2

FERNWHISTLE_HOME="$DEMO" exec "$BUNDLE/Fernwhistle" "$@"
