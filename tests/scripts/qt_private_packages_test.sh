#!/bin/sh
# The build uses Qt's private headers, which Debian ships in a package of
# their own. A fresh machine gets every package from scripts/install-deps.sh,
# so that list must name the package holding the headers the build includes,
# and a machine without it must be told which package to install rather than
# fail at CMake's generate step with a path.
#
#   qt_private_packages_test.sh <source folder>
set -eu
ROOT="$1"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
status=0

# Configure stops, naming the package.
if cmake -S "$ROOT/tests/scripts/qt_private_probe" -B "$WORK/probe" -DFW_SOURCE_DIR="$ROOT" >"$WORK/out" 2>&1; then
  echo "configure went on without the private headers" >&2
  status=1
elif ! tr -s ' \n' '  ' <"$WORK/out" | grep -q "install probe-private-dev"; then
  echo "configure did not name the package to install:" >&2
  cat "$WORK/out" >&2
  status=1
fi

# Every package named to configure, and the package that owns each private
# header the sources include, is in the install list.
listed() { grep -v '^[[:space:]]*#' "$ROOT/scripts/install-deps.sh" | grep -qw -- "$1"; }
for package in $(sed -n 's/^fw_require_qt_private([^ ]* \([^)]*\)).*/\1/p' "$ROOT/CMakeLists.txt"); do
  listed "$package" || { echo "CMakeLists.txt asks for $package, which install-deps.sh does not install" >&2; status=1; }
done
for header in $(grep -rhoE '<Qt[A-Za-z]+/private/[a-z_]+\.h>' "$ROOT/src" "$ROOT/tests" | sort -u | sed 's/[<>]//g'); do
  module="${header%%/*}"
  file="${header##*/}"
  owner="$(dpkg -S "*/$module/*/$module/private/$file" 2>/dev/null | head -n1 | cut -d: -f1)"
  if [ -z "$owner" ]; then
    echo "no installed package holds $header" >&2
    status=1
  elif ! listed "$owner"; then
    echo "$header comes from $owner, which install-deps.sh does not install" >&2
    status=1
  fi
done
exit $status
