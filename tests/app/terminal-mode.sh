#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Without a display, a copy of zembrit runs its start-up on the terminal, keeps
# its profile beside itself wherever it is started from, ends with 0, and
# prints the same whatever arguments it is given. So it does when the display
# it is given cannot be opened, an X display without a server or a Wayland
# display without a compositor, after one line on stderr that says why.
# Started by a user who may not write in its folder, it keeps its profile in
# that user's configuration folder instead and writes nothing beside itself.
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
# Installed: a folder of root's that uid 65534 runs it from, or without root
# a folder its own user may not write in.
installed=$work/installed
mkdir -m 755 "$installed" "$installed/bin" "$installed/home"
cp "$binary" "$installed/bin/zembrit"
chmod 755 "$work"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    chown 65534:65534 "$installed/home"
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
else
    chmod 555 "$installed/bin"
fi
status=0
(cd / && env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_CONFIG_HOME HOME="$installed/home"     timeout 30 "${as_user[@]}" "$installed/bin/zembrit" </dev/null >"$work/out" 2>"$work/err") ||
    status=$?
profile=$installed/home/.config/zembrit/zembrit.xml
if [ "$status" -ne 0 ] || [ "$(cat "$work/out"; echo .)" != "${expected}." ] || [ -s "$work/err" ]; then
    echo "FAIL: installed, exit status $status:"; cat -A "$work/out" "$work/err"; fail=1
fi
if [ "$(cat "$profile" 2>/dev/null; echo .)" != "${EMPTY_DOCUMENT}." ]; then
    echo "FAIL: installed, no empty profile at $profile"; fail=1
fi
mode=$(stat -c %a "$(dirname "$profile")" 2>/dev/null || true)
[ "$mode" = 700 ] || { echo "FAIL: installed, the profile's folder has mode $mode"; fail=1; }
beside=$(ls -A "$installed/bin")
[ "$beside" = zembrit ] || { echo "FAIL: installed, beside the program: $beside"; fail=1; }
chmod -R u+w "$installed"

[ "$fail" = 0 ] && echo "terminal mode works"
exit "$fail"
