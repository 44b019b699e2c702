#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Vexo need.
# Does nothing when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-qpa-plugins libqt6printsupport6
  libgl-dev libxcb1-dev libx11-dev libx11-xcb-dev libxkbcommon-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libmspack-dev mscompress
  fonts-dejavu-core fonts-liberation
  xvfb xauth xdotool xclip openbox x11-utils desktop-file-utils libxml2-utils poppler-utils python3-pil
  clang libclang-rt-dev
  # The class view: its web server and QR code, and the browser its tests drive.
  qt6-websockets-dev libqrencode-dev
  chromium
  # The Debian package: building it (icons from the SVG), checking it (lintian, AppStream, MIME type)
  dpkg-dev file lintian librsvg2-bin appstream shared-mime-info xdg-utils libfile-mimeinfo-perl man-db groff-base
  # The serial server that the tests of ports over the network start on loopback
  ser2net
  # Opening a program file as a file manager does (gio open)
  libglib2.0-bin procps
  # The load that scripts/test-under-load.sh runs the suite beside
  stress-ng
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
