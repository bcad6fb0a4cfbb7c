#!/bin/sh
# The demo: installs what is needed, builds, starts the local service emulation with the small
# sample data set, points a fresh demo data folder at it and runs Kivra. The service stops when
# Kivra exits. Sign in on the emulated dialog with "Allow".
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
sh scripts/build.sh
BUILD_DIR=${KIVRA_BUILD_DIR:-build}
DEMO_DIR="$PWD/$BUILD_DIR/demo"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "demo: no display. Run it in a desktop session, or under Xvfb: xvfb-run -a sh scripts/demo.sh" >&2
    exit 1
fi

# A fresh data folder every run; the service's picture cache is kept between runs.
rm -rf "$DEMO_DIR/data"
mkdir -p "$DEMO_DIR/data" "$DEMO_DIR/cache"
export XDG_DATA_HOME="$DEMO_DIR/data"
RESOURCES="$XDG_DATA_HOME/Morvane/KivraPhoto/Resources"

SERVICE_OUT="$DEMO_DIR/service.out"
: > "$SERVICE_OUT"
XDG_CACHE_HOME="$DEMO_DIR/cache" "$BUILD_DIR/tools/service/kivra-service" --preset small \
    --endpoints "$RESOURCES/endpoints.ini" > "$SERVICE_OUT" &
SERVICE_PID=$!
trap 'kill "$SERVICE_PID" 2>/dev/null || true; wait "$SERVICE_PID" 2>/dev/null || true' EXIT
trap 'exit 130' INT TERM

# The service prints its address on its first line once it serves (and the endpoints file exists).
tries=0
while [ "$(wc -l < "$SERVICE_OUT")" -lt 2 ]; do
    if ! kill -0 "$SERVICE_PID" 2>/dev/null; then
        echo "demo: the service did not start" >&2
        exit 1
    fi
    tries=$((tries + 1))
    if [ "$tries" -gt 600 ]; then
        echo "demo: the service gave no address within 60 seconds" >&2
        exit 1
    fi
    sleep 0.1
done
BASE=$(head -n 1 "$SERVICE_OUT")
echo "demo: the local service runs at $BASE (data folder $XDG_DATA_HOME)"

# The embedded browser's sandbox cannot run as root.
if [ "$(id -u)" -eq 0 ]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
status=0
"$BUILD_DIR/bin/kivra" || status=$?
echo "demo: Kivra ended (status $status); stopping the service"
exit "$status"
