#!/bin/sh
# Fails when a source folder includes a folder above it in the layout (includes run only downward):
#   app > viewer, browser > shell > web > pages > client > store > skin > base
# zqbutton and collage stand alone and include nothing of ours.
set -u
src=${1:?usage: include_order.sh <src folder>}
rank() {
    case $1 in
        base) echo 0 ;; skin) echo 1 ;; store) echo 2 ;; client) echo 3 ;; pages) echo 4 ;;
        web) echo 5 ;; shell) echo 6 ;; browser|viewer) echo 7 ;; app) echo 8 ;;
        *) echo -1 ;;
    esac
}
status=0
for dir in "$src"/*/; do
    folder=$(basename "$dir")
    own=$(rank "$folder")
    # Every '#include "folder/...' of this folder's files.
    grep -rHoE '^#include "[a-z]+/' "$dir" --include='*.h' --include='*.cpp' | while IFS=: read -r file inc; do
        target=${inc#\#include \"}
        target=${target%/}
        [ "$target" = "$folder" ] && continue
        [ "$target" = roles ] && continue # a folder's own subfolder
        if [ "$folder" = zqbutton ] || [ "$folder" = collage ]; then
            echo "$file includes $target/: $folder includes nothing of ours"
            continue
        fi
        if [ "$target" = zqbutton ]; then
            [ "$own" -ge 6 ] || echo "$file includes zqbutton/: only windows use the button library"
            continue
        fi
        theirs=$(rank "$target")
        if [ "$theirs" -lt 0 ]; then
            echo "$file includes $target/, a folder not in the layout"
        elif [ "$theirs" -ge "$own" ]; then
            echo "$file includes $target/, a folder not below $folder/"
        fi
    done
done > "${TMPDIR:-/tmp}/include_order.$$"
if [ -s "${TMPDIR:-/tmp}/include_order.$$" ]; then
    cat "${TMPDIR:-/tmp}/include_order.$$"
    status=1
fi
rm -f "${TMPDIR:-/tmp}/include_order.$$"
exit $status
