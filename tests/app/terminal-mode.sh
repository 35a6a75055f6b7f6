#!/usr/bin/env bash
# Without a display, a copy of zembrit runs its start-up on the terminal, keeps
# its profile beside itself wherever it is started from, ends with 0, and
# prints the same whatever arguments it is given. So it does when the display
# it is given cannot be opened, an X display without a server or a Wayland
# display without a compositor, after one line on stderr that says why.
set -euo pipefail
binary=$1
source "$(dirname "$0")/demonstration-texts.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$binary" "$work/zembrit"
mkdir -m 700 "$work/runtime"

expected=""
for i in "${!BOX_TEXTS[@]}"; do
    text=${BOX_TEXTS[$i]}
    [[ "$text" == *$'\n' ]] || text+=$'\n'
    expected+="[Zembrit] ${BOX_ICONS[$i]}"$'\n'"${text}"$'\n'
done

# An X display number no server holds.
x=97
while [ -e "/tmp/.X$x-lock" ] || [ -e "/tmp/.X11-unix/X$x" ]; do x=$((x + 1)); done

# Each case: the environment, the arguments, what stderr says.
cases=(
    "-u DISPLAY -u WAYLAND_DISPLAY||"
    "-u DISPLAY -u WAYLAND_DISPLAY|-platform xcb -style fusion --help -geometry 10x10 extra|"
    "-u WAYLAND_DISPLAY DISPLAY=:$x||cannot open display :$x; running in the terminal"
    "-u DISPLAY WAYLAND_DISPLAY=zembrit-nowhere XDG_RUNTIME_DIR=$work/runtime||cannot open display zembrit-nowhere; running in the terminal"
)

fail=0
for entry in "${cases[@]}"; do
    IFS='|' read -r environment args says <<<"$entry"
    rm -f "$work/zembrit.xml"
    status=0
    # shellcheck disable=SC2086 # the environment and the arguments are meant to split
    (cd / && env $environment timeout 30 "$work/zembrit" $args \
        </dev/null >"$work/out" 2>"$work/err") || status=$?
    if [ "$status" -ne 0 ]; then
        echo "FAIL: exit status $status with '$environment' '$args'"; fail=1
    fi
    if [ "$(cat "$work/out"; echo .)" != "${expected}." ]; then
        echo "FAIL: terminal output with '$environment' '$args':"; cat -A "$work/out"; fail=1
    fi
    if [ "$(cat "$work/err"; echo .)" != "${says:+$says$'\n'}." ]; then
        echo "FAIL: stderr with '$environment' '$args':"; cat -A "$work/err"; fail=1
    fi
    if [ "$(cat "$work/zembrit.xml"; echo .)" != "${EMPTY_DOCUMENT}." ]; then
        echo "FAIL: profile beside the copy with '$environment' '$args'"; fail=1
    fi
done
[ "$fail" = 0 ] && echo "terminal mode works"
exit "$fail"
