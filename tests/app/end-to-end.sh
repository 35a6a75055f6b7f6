#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A copy of zembrit on its own X server (Xvfb) under a window manager
# (openbox), driven by key presses through xdotool: the seven boxes in order,
# each wide enough for its caption and asking for a dialog's title bar; the
# profile it creates; the main window's icon; the About box centred over the
# main window, not resizable, and back at once when minimised; File > Exit
# from the keyboard ending with 0.
# Exits 77 (skipped) only when the X server cannot be started.
set -uo pipefail
binary=$1
here=$(dirname "$0")
icons="$here/../../res/icons"
source "$here/demonstration-texts.sh"

for tool in Xvfb openbox xdotool xclip xwininfo xprop xev convert; do
    command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
done

source "$here/scratch.sh"
source "$here/x-session.sh"

require_x_session 1280x1024

# One line "R G B A" per pixel: of the image of `size` pixels square in the
# window's _NET_WM_ICON, and of a PNG file.
icon_pixels() {
    xprop -id "$1" -notype 32c _NET_WM_ICON | sed 's/^[^=]*= //; s/, */\n/g' | awk -v size="$2" '
        state == 0 { w = $1; state = 1; next }
        state == 1 { h = $1; left = w * h; state = left > 0 ? 2 : 0; next }
        state == 2 {
            if (w == size && h == size)
                print int($1 / 65536) % 256, int($1 / 256) % 256, $1 % 256, int($1 / 16777216) % 256
            if (--left == 0) state = 0
        }'
}
png_pixels() {
    convert "$1" -depth 8 txt:- | sed -n 's/^[0-9]*,[0-9]*: *(\([^)]*\)).*/\1/p' | tr ',' ' ' |
        awk '{ print $1, $2, $3, NF == 3 ? 255 : $4 }'
}
# Whether two such lists show the same picture: as many pixels, each colour
# weighed by its opacity within 2 of 255 (8-bit rounding of a 16-bit PNG).
same_picture() {
    paste -d' ' "$1" "$2" | awk '
        function off(x, y) { return x > y ? x - y : y - x }
        NF != 8 { bad = 1; exit }
        {
            for (c = 1; c <= 3; ++c)
                if (off($c * $4 / 255, $(c + 4) * $8 / 255) > 2) bad = 1
            if (off($4, $8) > 2) bad = 1
            ++pixels
        }
        END { exit bad || pixels == 0 }'
}

start_zembrit "$binary"

frame=""
for i in "${!BOX_TEXTS[@]}"; do
    wait_for two_windows || fail "box $((i + 1)) did not appear"
    if [ -z "$frame" ]; then
        # The frame is the larger of the two.
        # shellcheck disable=SC2046 # one word per window
        frame=$(largest_window $(windows))
    fi
    box=$(windows | grep -vx "$frame")
    activate "$box" || fail "box $((i + 1)) did not get the keyboard"

    width=$(client_width "$box")
    [ "$width" -ge 200 ] || fail "box $((i + 1)) is $width px wide: no room for its caption"
    problem=$(is_plain_dialog "$box") || fail "box $((i + 1)): $problem"

    copy_from_window || fail "box $((i + 1)) gave nothing to copy"
    text=$(timeout 5 xclip -o -selection clipboard)
    rule=---------------------------
    expected="$rule"$'\n'"Zembrit"$'\n'"$rule"$'\n'"${BOX_TEXTS[$i]}"$'\n'"$rule"$'\n'"OK   "$'\n'"$rule"
    [ "$text" = "$expected" ] || fail "box $((i + 1)) showed"$'\n'"$text"

    xdotool key --clearmodifiers Return
    wait_for gone "$box" || fail "Enter did not close box $((i + 1))"
done

[ "$(cat "$work/zembrit.xml"; echo .)" = "${EMPTY_DOCUMENT}." ] || fail "the profile holds something else"

for size in 16 32 48; do
    icon_pixels "$frame" "$size" >"$work/icon"
    [ -s "$work/icon" ] || fail "the main window has no $size px icon"
    png_pixels "$icons/zembrit-$size.png" >"$work/png"
    same_picture "$work/icon" "$work/png" || fail "the main window's $size px icon is not zembrit-$size.png"
done

open_menu "$frame" h || fail "Alt+H did not open the Help menu"
xdotool key --clearmodifiers a
about_up() { [ -n "$(windows_named 'About Zembrit')" ]; }
wait_for about_up || fail "Help > About did not open the About box"
# The menu works only once the start-up is over: a box still to come would show by now.
[ "$(windows)" = "$frame" ] || fail "more than seven boxes, or the frame is gone"
about=$(windows_named 'About Zembrit')
settled_frame_rect "$frame" || fail "the main window does not settle"
frame_centre="$((2 * X + W)) $((2 * Y + H))"
settled_frame_rect "$about" || fail "the About box does not settle"
read -r cx cy <<<"$frame_centre"
dx=$((2 * X + W - cx)) dy=$((2 * Y + H - cy))
# Doubled coordinates: within 4 is within 2 px.
if [ "${dx#-}" -gt 4 ] || [ "${dy#-}" -gt 4 ]; then
    fail "the About box is $((dx / 2)), $((dy / 2)) px off the main window's centre"
fi
problem=$(is_plain_dialog "$about") || fail "About box: $problem"
xprop -id "$about" -notype _NET_WM_ALLOWED_ACTIONS | grep -q _NET_WM_ACTION_RESIZE &&
    fail "the About box can be resized"

# The window manager hides the About box and the main window with it, and
# zembrit brings them back at once: the box's iconic state can be over before
# a look at its WM_STATE, so its unmapping is read from its events instead.
xev -id "$about" -event structure -event property >"$work/about-events" 2>&1 &
pids+=($!)
# A property of the test's own set on the box shows that its events are followed.
following() {
    xprop -id "$about" -f ZEMBRIT_TEST_MARK 8s -set ZEMBRIT_TEST_MARK mark
    wait_briefly_for grep -q 'atom 0x[0-9a-f]* (ZEMBRIT_TEST_MARK)' "$work/about-events"
}
wait_for following || fail "the About box's events cannot be followed"
xdotool windowminimize "$about"
minimised() { grep -q '^UnmapNotify event' "$work/about-events"; }
wait_for minimised || fail "the window manager did not minimise the About box"
both_shown() { is_viewable "$about" && is_viewable "$frame"; }
wait_for both_shown || fail "minimising the About box left the application hidden"
activate "$about" || fail "the About box did not get the keyboard"
xdotool key --clearmodifiers Escape
about_gone() { [ -z "$(windows_named 'About Zembrit')" ]; }
wait_for about_gone || fail "Esc did not close the About box"

open_menu "$frame" f || fail "Alt+F did not open the File menu"
xdotool key --clearmodifiers x
wait_for exited || fail "File > Exit did not end the program"
wait "$app"
status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
[ "$(cat "$work/zembrit.xml"; echo .)" = "${EMPTY_DOCUMENT}." ] || fail "the profile changed"
echo "end to end: seven boxes, the icon, the About box, the empty profile, exit status 0"
