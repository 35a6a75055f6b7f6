#!/usr/bin/env bash
# A copy of zembrit on its own X server (Xvfb) under a window manager
# (openbox), driven by key presses through xdotool: the seven boxes in order,
# the profile it creates, and File > Exit from the keyboard ending with 0.
# Exits 77 (skipped) only when the X server cannot be started.
set -uo pipefail
binary=$1
source "$(dirname "$0")/demonstration-texts.sh"
readonly WAIT_SECONDS=20

for tool in Xvfb openbox xdotool xclip; do
    command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    [ -s "$work/zembrit.log" ] && cat "$work/zembrit.log"
    exit 1
}

# Polls `condition` until it holds or WAIT_SECONDS pass.
wait_for() {
    local deadline=$((SECONDS + WAIT_SECONDS))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# The X server picks a free display number itself and writes it once it is ready.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
has_display() { [ -s "$work/display" ]; }
if ! wait_for has_display; then
    cat "$work/xvfb.log"
    echo "SKIP: Xvfb could not start"
    exit 77
fi
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY

openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
wait_for xdotool get_desktop >/dev/null 2>&1 || fail "openbox did not start"

cp "$binary" "$work/zembrit"
(cd "$work" && exec ./zembrit >"$work/zembrit.log" 2>&1) &
app=$!
pids+=("$app")

windows() { xdotool search --onlyvisible --name '^Zembrit$' 2>/dev/null | sort; }
two_windows() { [ "$(windows | wc -l)" -eq 2 ]; }
gone() { ! windows | grep -qx "$1"; }
copied() { [ "$(timeout 5 xclip -o -selection clipboard 2>/dev/null)" != "nothing yet" ]; }

frame=""
for i in "${!BOX_TEXTS[@]}"; do
    wait_for two_windows || fail "box $((i + 1)) did not appear"
    if [ -z "$frame" ]; then
        # The frame is the larger of the two.
        frame=$(for w in $(windows); do
            eval "$(xdotool getwindowgeometry --shell "$w")"
            echo "$((WIDTH * HEIGHT)) $w"
        done | sort -n | tail -n1 | cut -d' ' -f2)
    fi
    box=$(windows | grep -vx "$frame")
    xdotool windowactivate --sync "$box" 2>/dev/null

    printf 'nothing yet' | xclip -selection clipboard
    xdotool key --clearmodifiers ctrl+c
    wait_for copied || fail "box $((i + 1)) gave nothing to copy"
    text=$(timeout 5 xclip -o -selection clipboard)
    rule=---------------------------
    expected="$rule"$'\n'"Zembrit"$'\n'"$rule"$'\n'"${BOX_TEXTS[$i]}"$'\n'"$rule"$'\n'"OK   "$'\n'"$rule"
    [ "$text" = "$expected" ] || fail "box $((i + 1)) showed"$'\n'"$text"

    xdotool key --clearmodifiers Return
    wait_for gone "$box" || fail "Enter did not close box $((i + 1))"
done

sleep 1
[ "$(windows)" = "$frame" ] || fail "more than seven boxes, or the frame is gone"
[ "$(cat "$work/zembrit.xml"; echo .)" = "${EMPTY_DOCUMENT}." ] || fail "the profile holds something else"

xdotool windowactivate --sync "$frame" 2>/dev/null
xdotool key --clearmodifiers alt+f
sleep 0.5
xdotool key --clearmodifiers x
exited() { ! kill -0 "$app" 2>/dev/null; }
wait_for exited || fail "File > Exit did not end the program"
wait "$app"
status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
[ "$(cat "$work/zembrit.xml"; echo .)" = "${EMPTY_DOCUMENT}." ] || fail "the profile changed"
echo "end to end: seven boxes, the empty profile, exit status 0"
