#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A copy of zembrit with 300 records in its profile, on its own X server
# (Xvfb) under openbox: the list of all records stays inside the screen's work
# area, Ctrl+C still copies all of it and Esc closes it; the start-up goes on
# and File > Exit ends it with 0.
# Exits 77 (skipped) only when the X server cannot be started.
set -uo pipefail
binary=$1
here=$(dirname "$0")
readonly RECORDS=300

for tool in Xvfb openbox xdotool xclip xwininfo xprop; do
    command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
done

source "$here/scratch.sh"
source "$here/x-session.sh"

require_x_session 1280x1024

listing=""
{
    printf '<xml>\r\n\t<Records>\r\n'
    for ((i = 0; i < RECORDS; ++i)); do
        printf -v n '%03d' "$i"
        printf '\t\t<Key%s>Value %s</Key%s>\r\n' "$n" "$n" "$n"
        listing+="$n"$'\t'"Records / Key$n = 'Value $n'"$'\t\n'
    done
    printf '\t</Records>\r\n</xml>\r\n'
} >"$work/zembrit.xml"

start_zembrit "$binary"

# The box that is up: the window that is not the frame, the larger one.
frame=""
box_up() {
    wait_for two_windows || fail "$1 did not appear"
    # shellcheck disable=SC2046 # one word per window
    [ -n "$frame" ] || frame=$(largest_window $(windows))
    box=$(windows | grep -vx "$frame")
    activate "$box" || fail "$1 did not get the keyboard"
}
close_box() {
    xdotool key --clearmodifiers "$1"
    wait_for gone "$box" || fail "$1 did not close the box"
}

box_up "the first box"
close_box Return

box_up "the list of all records"
settled_frame_rect "$box" || fail "the list does not settle"
read -r area_x area_y area_w area_h _ < <(xprop -root -notype 32c _NET_WORKAREA |
    sed 's/^[^=]*= //; s/,/ /g')
if [ "$X" -lt "$area_x" ] || [ "$Y" -lt "$area_y" ] ||
    [ $((X + W)) -gt $((area_x + area_w)) ] || [ $((Y + H)) -gt $((area_y + area_h)) ]; then
    fail "the box (${W}x$H at $X,$Y, title bar included) leaves the work area (${area_w}x$area_h)"
fi

copy_from_window || fail "the list gave nothing to copy"
rule=---------------------------
expected="$rule"$'\n'"Zembrit"$'\n'"$rule"$'\n'"$listing"$'\n'"$rule"$'\n'"OK   "$'\n'"$rule"
[ "$(timeout 5 xclip -o -selection clipboard)" = "$expected" ] || fail "Ctrl+C copied another text"
close_box Escape

for step in 3 4 5 6 7; do
    box_up "box $step"
    close_box Return
done

open_menu "$frame" f || fail "Alt+F did not open the File menu"
xdotool key --clearmodifiers x
wait_for exited || fail "File > Exit did not end the program"
wait "$app"
status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
echo "long list: $RECORDS records inside the work area, copied whole, closed with Esc; exit status 0"
