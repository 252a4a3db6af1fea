#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running need.
# This is the one list of them; ./run and ./test call it.
set -euo pipefail

PACKAGES=(
  # tool chain
  cmake ninja-build g++ pkg-config
  # Qt 6: widgets, network, multimedia, svg
  qt6-base-dev qt6-multimedia-dev qt6-svg-dev qt6-qpa-plugins
  # sound and music playback backend (WAV)
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  # a font for the user interface and the offscreen tests, and the font
  # configuration library that start-up loads early
  fonts-dejavu-core libfontconfig-dev
  # the lobby server's networking
  libasio-dev
  # bookmark passwords in the desktop's credential store (Secret Service,
  # reached through libsecret, which QtKeychain loads at run time)
  qtkeychain-qt6-dev libsecret-1-0
  # tests, benchmarks and the fuzz targets
  clang
  libgtest-dev libgmock-dev libbenchmark-dev
  # the credential-store test: a private D-Bus session with a keyring daemon
  dbus-daemon dbus-bin gnome-keyring
  # screenshots of the real windows
  xvfb xauth
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
