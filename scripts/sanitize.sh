#!/bin/sh
# Builds the tests that need no display with the address and undefined-behaviour sanitizers, and
# runs them: sh scripts/sanitize.sh [ctest arguments].
set -eu
cd "$(dirname "$0")/.."
BUILD_DIR=${KIVRA_SANITIZE_BUILD_DIR:-build-asan}
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIVRA_SANITIZE=ON \
    -DKIVRA_BUILD_BENCH=OFF -DKIVRA_WERROR=ON >/dev/null
cmake --build "$BUILD_DIR" --target kivra_core_tests
# Qt keeps some process-wide objects until exit on purpose; leaks are not what this run looks for.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:${ASAN_OPTIONS:-}"
# The address sanitizer makes every stack frame several times larger; the JSON reader's nesting
# cap is sized for the ordinary build's frames, so the tests get a larger stack here.
ulimit -s 65536 2>/dev/null || ulimit -s unlimited 2>/dev/null || true
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
ctest --test-dir "$BUILD_DIR" -L core --output-on-failure -j2 "$@"
