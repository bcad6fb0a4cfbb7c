#!/bin/sh
# Installs what is needed, builds, and runs every test (windows under Xvfb).
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
# Warnings fail the build here, so none slips in unnoticed.
sh scripts/build.sh -DKIVRA_WERROR=ON
export QTWEBENGINE_DISABLE_SANDBOX=1
export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu"
exec xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --test-dir "${KIVRA_BUILD_DIR:-build}" --output-on-failure -j2 "$@"
