#!/bin/sh
# Configures and builds Kivra into ./build (or $KIVRA_BUILD_DIR).
set -eu
cd "$(dirname "$0")/.."
BUILD_DIR=${KIVRA_BUILD_DIR:-build}
# Paths relative to the checkout, so a second clone of the tree reuses the compiler cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${KIVRA_BUILD_TYPE:-RelWithDebInfo} "$@"
cmake --build "$BUILD_DIR"
