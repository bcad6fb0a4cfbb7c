#!/bin/sh
# Builds the fuzz targets with clang (libFuzzer, address and undefined-behaviour sanitizers) and runs
# each for a short time on its corpus: sh scripts/fuzz.sh [seconds per target, default 20].
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-20}
BUILD_DIR=${KIVRA_FUZZ_BUILD_DIR:-build-fuzz}
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIVRA_FUZZ=ON \
    -DKIVRA_BUILD_TESTS=OFF -DKIVRA_BUILD_BENCH=OFF >/dev/null
for target in json_fuzz fql_fuzz pagecommand_fuzz collagedata_fuzz; do
    cmake --build "$BUILD_DIR" --target "$target"
    corpus="fuzz/corpus/${target%_fuzz}"
    # A scratch copy, so that what the run finds does not land in the checkout.
    work=$(mktemp -d)
    cp -r "$corpus"/. "$work"/
    echo "== $target: ${seconds} s"
    "$BUILD_DIR/fuzz/$target" -workers=1 -max_total_time="$seconds" -max_len=65536 \
        -artifact_prefix="$BUILD_DIR/$target-" "$work" 2>"$BUILD_DIR/$target.log" \
        || { tail -n 40 "$BUILD_DIR/$target.log"; rm -rf "$work"; exit 1; }
    tail -n 1 "$BUILD_DIR/$target.log"
    rm -rf "$work"
done
