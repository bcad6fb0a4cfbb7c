#!/bin/sh
# Checks the tree's format, then lints the program's sources with clang-tidy (.clang-tidy) and with
# clazy's Qt checks; any finding fails. Needs a configured build (compile_commands.json):
#   sh scripts/lint.sh [build folder, default build]
set -eu
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-${KIVRA_BUILD_DIR:-build}}
jobs=$(nproc)

echo "== format"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

# Only the program's own sources: tests, benchmarks and tools are checked by the build's warnings.
sources=$(git ls-files 'src/*.cpp')

echo "== clang-tidy"
echo "$sources" | xargs -P "$jobs" -n 4 clang-tidy -p "$BUILD_DIR" --quiet 2>&1 \
    | grep -v -e '^[0-9]* warnings\? generated' -e '^Suppressed' -e '^Use -header-filter' \
    -e '^Use -system-headers' > "$BUILD_DIR/clang-tidy.log" || true
if grep -q -e 'warning:' -e 'error:' "$BUILD_DIR/clang-tidy.log"; then
    cat "$BUILD_DIR/clang-tidy.log"
    exit 1
fi

echo "== clazy"
# Qt's own traps: detaching copies, wrong arguments to arg(), temporaries, signals and slots. Left
# out: qstring-ref (Qt 5 advice: midRef is gone in Qt 6) and strict-iterators (meant for Qt 5's
# copy-on-write containers; Qt 6 takes const iterators where they are mixed).
checks=level0,no-strict-iterators,no-qstring-ref,detaching-temporary,range-loop-detach,range-loop-reference,returning-data-from-temporary
checks=$checks,incorrect-emit,auto-unexpected-qstringbuilder,connect-3arg-lambda,qdeleteall
echo "$sources" | xargs -P "$jobs" -n 4 clazy-standalone -p "$BUILD_DIR" -checks="$checks" \
    -ignore-dirs="$BUILD_DIR|/usr/" 2>&1 | grep -v -e '^[0-9]* warnings\? generated' \
    > "$BUILD_DIR/clazy.log" || true
if grep -q -e 'warning:' -e 'error:' "$BUILD_DIR/clazy.log"; then
    cat "$BUILD_DIR/clazy.log"
    exit 1
fi
echo "lint: clean"
