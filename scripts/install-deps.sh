#!/bin/sh
# Installs every Debian package Kivra needs to build, run and test. Works as root or through sudo.
set -eu
SUDO=
[ "$(id -u)" -eq 0 ] || SUDO=sudo
PACKAGES="cmake ninja-build g++ ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libsqlite3-dev libqt6svg6
  qt6-webengine-dev qt6-webengine-dev-tools qt6-multimedia-dev qt6-pdf-dev
  qt6-httpserver-dev qt6-websockets-dev zlib1g-dev libisal-dev libjpeg62-turbo-dev
  qtkeychain-qt6-dev libsecret-1-0 libexiv2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool dbus gnome-keyring libsecret-tools libimage-exiftool-perl
  clang libclang-rt-14-dev clang-format clang-tidy clazy
  fonts-dejavu-core
  desktop-file-utils appstream dpkg-dev"
missing=
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing="$missing $p"
done
if [ -n "$missing" ]; then
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $missing
fi
