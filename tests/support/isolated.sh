#!/bin/sh
# Runs one test binary with HOME and the XDG folders in a fresh temporary folder, removed afterwards.
set -u
root=$(mktemp -d "${TMPDIR:-/tmp}/kivra-test.XXXXXX") || exit 1
trap 'rm -rf "$root"' EXIT INT TERM
mkdir -p "$root/home" "$root/data" "$root/config" "$root/cache" "$root/runtime"
chmod 700 "$root/runtime"
export HOME="$root/home" XDG_DATA_HOME="$root/data" XDG_CONFIG_HOME="$root/config" \
    XDG_CACHE_HOME="$root/cache" XDG_RUNTIME_DIR="$root/runtime" KIVRA_TEST_ROOT="$root"
# No session bus of the developer's leaks in: tests that want a Secret Service start their own.
unset DBUS_SESSION_BUS_ADDRESS
"$@"
