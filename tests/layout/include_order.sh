#!/bin/sh
# Fails when a file includes a folder above its own in the layout (includes run only downward):
#   app > viewer, browser > shell > web > pages > client > store > skin > base
# zqbutton, collage and tools/ include nothing of ours; tests/<folder> may include what <folder> may
# (tests/gui, tests/support, tests/install and the collage program's end-to-end test: any folder);
# bench/ and fuzz/ may include any folder.
# The build already refuses an upward "folder/header" include; this also catches what the build
# cannot see: a path climbing out with "../", and spellings that slip past a simple pattern.
set -u
top=${1:?usage: include_order.sh <top of the source tree>}
cd "$top" || exit 2
rank() {
    case $1 in
        base) echo 0 ;; skin) echo 1 ;; store) echo 2 ;; client) echo 3 ;; pages) echo 4 ;;
        web) echo 5 ;; shell) echo 6 ;; browser|viewer) echo 7 ;; app|any) echo 8 ;;
        *) echo -1 ;;
    esac
}
# The folder whose rules a file follows.
owner() {
    case $1 in
        src/*) f=${1#src/}; echo "${f%%/*}" ;;
        tests/gui/*|tests/support/*|tests/install/*|tests/collage/*|bench/*|fuzz/*) echo any ;;
        tests/*) f=${1#tests/}; echo "${f%%/*}" ;;
        tools/*) echo tools ;;
    esac
}
files=$(find src tests bench fuzz tools -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null)
for file in $files; do
    folder=$(owner "$file")
    own=$(rank "$folder")
    # Every include, however it is spaced or bracketed: "#  include <x/y.h>" as well.
    sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]\([^>"]*\)[>"].*/\1/p' "$file" | while read -r inc; do
        case $inc in
            ../*|*/../*) echo "$file includes \"$inc\": no paths climbing out of a folder"; continue ;;
        esac
        case $inc in */*) ;; *) continue ;; esac
        target=${inc%%/*}
        theirs=$(rank "$target")
        [ "$target" = zqbutton ] && theirs=zq
        [ "$theirs" = -1 ] && continue # not one of our folders (Qt, the standard library, ...)
        [ "$target" = "$folder" ] && continue
        case $folder in
            zqbutton|collage|tools) echo "$file includes $inc: $folder includes nothing of ours"; continue ;;
        esac
        if [ "$theirs" = zq ]; then
            [ "$own" -ge 6 ] || echo "$file includes $inc: only windows use the button library"
        elif [ "$theirs" -ge "$own" ] && [ "$folder" != any ]; then
            echo "$file includes $inc, a folder not below $folder/"
        fi
    done
done > "${TMPDIR:-/tmp}/include_order.$$"
status=0
if [ -s "${TMPDIR:-/tmp}/include_order.$$" ]; then
    cat "${TMPDIR:-/tmp}/include_order.$$"
    status=1
fi
rm -f "${TMPDIR:-/tmp}/include_order.$$"
exit $status
