#!/bin/sh
# Configures and builds Kivra into ./build (or $KIVRA_BUILD_DIR).
set -eu
cd "$(dirname "$0")/.."
BUILD_DIR=${KIVRA_BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${KIVRA_BUILD_TYPE:-RelWithDebInfo} "$@"
cmake --build "$BUILD_DIR"
