#!/bin/sh
# Validates a desktop entry and an AppStream metainfo file: any complaint of desktop-file-validate
# (hints included) or anything above a pedantic note from appstreamcli fails.
set -u
desktop=$1
metainfo=$2
for tool in desktop-file-validate appstreamcli; do
    if ! command -v "$tool" > /dev/null; then
        echo "$tool is not installed (scripts/install-deps.sh installs it)"
        exit 77
    fi
done
status=0
complaints=$(desktop-file-validate "$desktop" 2>&1) || status=1
if [ -n "$complaints" ]; then
    echo "$complaints"
    status=1
fi
appstreamcli validate --no-net --strict --explain "$metainfo" || status=1
exit "$status"
