#!/bin/sh
# Runs one test binary with HOME and the XDG folders in a fresh temporary folder, removed afterwards.
# With KIVRA_OWN_DISPLAY=1 the test also gets an X server of its own, stopped afterwards.
set -u
root=$(mktemp -d "${TMPDIR:-/tmp}/kivra-test.XXXXXX") || exit 1
xserver=
cleanup() {
    [ -n "$xserver" ] && kill "$xserver" 2>/dev/null && wait "$xserver" 2>/dev/null
    rm -rf "$root"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
mkdir -p "$root/home" "$root/data" "$root/config" "$root/cache" "$root/runtime"
chmod 700 "$root/runtime"
export HOME="$root/home" XDG_DATA_HOME="$root/data" XDG_CONFIG_HOME="$root/config" \
    XDG_CACHE_HOME="$root/cache" XDG_RUNTIME_DIR="$root/runtime" KIVRA_TEST_ROOT="$root"
# No session bus of the developer's leaks in: tests that want a Secret Service start their own.
unset DBUS_SESSION_BUS_ADDRESS

if [ "${KIVRA_OWN_DISPLAY:-}" = 1 ]; then
    # Xvfb picks a free display number itself and writes it once it accepts connections, so two
    # tests starting at once never race for a number.
    mkfifo "$root/display"
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$root/display" 2>"$root/xvfb.log" &
    xserver=$!
    read -r number <"$root/display" || number=
    if [ -z "$number" ]; then
        echo "isolated.sh: Xvfb did not start:" >&2
        cat "$root/xvfb.log" >&2
        exit 1
    fi
    export DISPLAY=":$number"
    unset WAYLAND_DISPLAY XAUTHORITY
fi

"$@"
