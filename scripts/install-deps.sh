#!/bin/sh
# Installs what Fernwhistle needs to build, test and run on Debian 12.
# Quiet and quick when everything is already present.
set -eu

PACKAGES="
build-essential clang cmake ninja-build ccache pkg-config python3
qt6-base-dev qt6-declarative-dev qt6-declarative-private-dev qt6-pdf-dev qt6-svg-dev qt6-tools-dev-tools qt6-declarative-dev-tools
qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
qml6-module-qtquick-window qml6-module-qtquick-templates qml6-module-qtqml-workerscript
qml6-module-qtquick-dialogs qml6-module-qt-labs-folderlistmodel qml6-module-qtqml
zip unzip openssl
libgl-dev nlohmann-json3-dev libicu-dev zlib1g-dev
libtesseract-dev libleptonica-dev tesseract-ocr-eng tesseract-ocr-chi-sim qpdf libqpdf-dev
googletest libgtest-dev libgmock-dev libbenchmark-dev
systemd
fonts-noto-cjk
libsecret-1-dev dbus gnome-keyring
libwebkitgtk-6.0-dev xvfb xauth libxtst-dev
"

missing=""
for pkg in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $pkg"
  fi
done

[ -z "$missing" ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing:$missing" >&2
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing >/dev/null
