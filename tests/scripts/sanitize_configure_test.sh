#!/bin/sh
# scripts/sanitize.sh configures its tree so that a test there runs as long
# as the script's --timeout allows, and so that CMake runs the build's
# scripts under Debian's python3 even where another python3 comes first on
# PATH (here one that fails and writes down that it ran).
#
#   sanitize_configure_test.sh <source folder>
set -eu
ROOT="$1"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
mkdir "$WORK/bin"
cat > "$WORK/bin/python3" <<'SHIM'
#!/bin/sh
echo "python3 $*" >> "$(dirname "$0")/ran"
exit 1
SHIM
chmod +x "$WORK/bin/python3"

PATH="$WORK/bin:$PATH" FERNWHISTLE_SANITIZE_DIR="$WORK/build" "$ROOT/scripts/sanitize.sh" --configure

status=0
if [ -e "$WORK/bin/ran" ]; then
  echo "configuring ran the python3 first on PATH:" >&2
  cat "$WORK/bin/ran" >&2
  status=1
fi
# Each test program's discovery script names the properties every test it
# finds gets; a TIMEOUT there would override the script's --timeout.
limited="$(grep -l 'TEST_PROPERTIES .*TIMEOUT' "$WORK"/build/tests/*_include.cmake || true)"
if [ -n "$limited" ]; then
  echo "tests with a limit of their own in the sanitizer tree:" >&2
  echo "$limited" >&2
  status=1
fi
if ! ls "$WORK"/build/tests/*_include.cmake >/dev/null 2>&1; then
  echo "the sanitizer tree declares no test programs" >&2
  status=1
fi
exit $status
