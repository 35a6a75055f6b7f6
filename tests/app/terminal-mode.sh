#!/usr/bin/env bash
# Without a display, a copy of zembrit runs its start-up on the terminal, keeps
# its profile beside itself wherever it is started from, ends with 0, and
# prints the same whatever arguments it is given.
set -euo pipefail
binary=$1
source "$(dirname "$0")/demonstration-texts.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$binary" "$work/zembrit"

expected=""
for i in "${!BOX_TEXTS[@]}"; do
    text=${BOX_TEXTS[$i]}
    [[ "$text" == *$'\n' ]] || text+=$'\n'
    expected+="[Zembrit] ${BOX_ICONS[$i]}"$'\n'"${text}"$'\n'
done

fail=0
for args in "" "-platform xcb -style fusion --help -geometry 10x10 extra"; do
    rm -f "$work/zembrit.xml"
    # shellcheck disable=SC2086 # the arguments are meant to split
    if ! (cd / && env -u DISPLAY -u WAYLAND_DISPLAY timeout 30 "$work/zembrit" $args \
        </dev/null >"$work/out" 2>"$work/err"); then
        echo "FAIL: exit status $? with arguments '$args'"; cat "$work/err"; fail=1
    fi
    if [ "$(cat "$work/out"; echo .)" != "${expected}." ]; then
        echo "FAIL: terminal output with arguments '$args':"; cat -A "$work/out"; fail=1
    fi
    if [ "$(cat "$work/zembrit.xml"; echo .)" != "${EMPTY_DOCUMENT}." ]; then
        echo "FAIL: profile beside the copy with arguments '$args'"; fail=1
    fi
done
[ "$fail" = 0 ] && echo "terminal mode works"
exit "$fail"
