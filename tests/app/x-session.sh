# SPDX-License-Identifier: MIT
# shellcheck shell=bash disable=SC2154 # work, pids: the sourcing script's
# An X server of its own (Xvfb) under a window manager (openbox) for the
# scripts that source this one, and what they read from it with xdotool,
# xwininfo and xprop. The sourcing script sources scratch.sh first.

x_display_ready() { [ -s "$work/display" ]; }

# Starts Xvfb with a screen of `size` (WIDTHxHEIGHT) and openbox on it and
# exports DISPLAY. Returns 77 when the X server cannot start, 1 when openbox
# does not, after showing what the two logged.
start_x_session() {
    local size=$1
    # The X server picks a free display number itself and writes it once it is ready.
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    pids+=($!)
    wait_for x_display_ready || { cat "$work/xvfb.log"; return 77; }
    DISPLAY=":$(head -n1 "$work/display")"
    export DISPLAY
    unset WAYLAND_DISPLAY
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    pids+=($!)
    wait_for xdotool get_desktop >/dev/null 2>&1 || { cat "$work/xvfb.log" "$work/openbox.log"; return 1; }
}

# The visible windows whose title is exactly `title`.
windows_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | sort; }

# The largest of the windows given, by area.
largest_window() {
    local w
    for w in "$@"; do
        eval "$(xdotool getwindowgeometry --shell "$w")"
        echo "$((WIDTH * HEIGHT)) $w"
    done | sort -n | tail -n1 | cut -d' ' -f2
}

# Sets X, Y, W and H to the window's outer rectangle: its own area and the
# frame the window manager puts around it (_NET_FRAME_EXTENTS).
frame_rect() {
    local info left right top bottom
    info=$(xwininfo -id "$1")
    X=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    Y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    W=$(sed -n 's/.*Width: *//p' <<<"$info")
    H=$(sed -n 's/.*Height: *//p' <<<"$info")
    read -r left right top bottom < <(xprop -id "$1" -notype 32c _NET_FRAME_EXTENTS |
        sed 's/^[^=]*= //; s/,/ /g')
    X=$((X - left)) Y=$((Y - top)) W=$((W + left + right)) H=$((H + top + bottom))
}

# Sets X, Y, W and H as frame_rect does, once the window manager has framed
# the window and it stays where it is from one look to the next.
settled_frame_rect() {
    local previous=""
    frame_is_still() {
        xprop -id "$1" -notype 32c _NET_FRAME_EXTENTS | grep -q '=' || return 1
        frame_rect "$1"
        local now="$X $Y $W $H"
        [ "$now" = "$previous" ] && return 0
        previous=$now
        return 1
    }
    wait_for frame_is_still "$1"
}

# Whether the window has the keyboard.
focused() { [ "$(xdotool getwindowfocus -f 2>/dev/null)" = "$1" ]; }

# Raises the window and waits until it has the keyboard, so that keys pressed
# next reach it.
activate() {
    xdotool windowactivate --sync "$1" 2>/dev/null
    wait_for focused "$1"
}

# Whether a menu of zembrit's is open.
menu_open() {
    local w
    for w in $(xdotool search --onlyvisible --class zembrit 2>/dev/null); do
        xprop -id "$w" -notype _NET_WM_WINDOW_TYPE | grep -q '_NET_WM_WINDOW_TYPE_[A-Z]*_MENU' && return 0
    done
    return 1
}

# Opens the main window's menu with Alt and `letter` and waits until it shows.
open_menu() {
    activate "$1" || return 1
    xdotool key --clearmodifiers "alt+$2"
    wait_for menu_open
}

# The window's own width.
client_width() { xwininfo -id "$1" | sed -n 's/.*Width: *//p'; }

is_viewable() { xwininfo -id "$1" | grep -q 'Map State: IsViewable'; }

# Motif hint bits that offer minimising or maximising (MWM_FUNC_MINIMIZE,
# MWM_FUNC_MAXIMIZE; MWM_DECOR_MINIMIZE, MWM_DECOR_MAXIMIZE), or everything
# but what is listed (MWM_FUNC_ALL, MWM_DECOR_ALL).
readonly MWM_MIN_MAX_FUNCTIONS=$((0x01 | 0x08 | 0x10)) MWM_MIN_MAX_DECORATIONS=$((0x01 | 0x20 | 0x40))

# Fails unless the window asks to be a dialog with neither a minimise nor a
# maximise button, through the window type and the Motif hints.
is_plain_dialog() {
    local type flags functions decorations
    type=$(xprop -id "$1" -notype _NET_WM_WINDOW_TYPE | sed 's/^[^=]*= //; s/,.*//')
    [ "$type" = _NET_WM_WINDOW_TYPE_DIALOG ] || { echo "window type $type"; return 1; }
    read -r flags functions decorations _ < <(xprop -id "$1" -notype 32c _MOTIF_WM_HINTS |
        sed 's/^[^=]*= //; s/,/ /g')
    # Both lists given (MWM_HINTS_FUNCTIONS, MWM_HINTS_DECORATIONS), neither offering them.
    if (((flags & 3) != 3 || (functions & MWM_MIN_MAX_FUNCTIONS) != 0 ||
        (decorations & MWM_MIN_MAX_DECORATIONS) != 0)); then
        echo "Motif hints $flags $functions $decorations"
        return 1
    fi
}

# Ends the test: the reason, and what the program logged in $work/zembrit.log.
fail() {
    echo "FAIL: $*"
    [ -s "$work/zembrit.log" ] && cat "$work/zembrit.log"
    exit 1
}

# Starts a copy of zembrit (the binary given) in $work, where it keeps its
# profile, logging to $work/zembrit.log; its pid in `app`.
start_zembrit() {
    cp "$1" "$work/zembrit"
    (cd "$work" && exec ./zembrit >"$work/zembrit.log" 2>&1) &
    app=$!
    pids+=("$app")
}

# zembrit's windows titled Zembrit: its frame and, while one is up, a box.
windows() { windows_named Zembrit; }
two_windows() { [ "$(windows | wc -l)" -eq 2 ]; }
gone() { ! windows | grep -qx "$1"; }
exited() { ! kill -0 "$app" 2>/dev/null; }

# What a copy puts on the clipboard, told from what was there before.
clear_clipboard() { printf 'nothing yet' | xclip -selection clipboard; }
copied() { [ "$(timeout 5 xclip -o -selection clipboard 2>/dev/null)" != "nothing yet" ]; }

# Presses Ctrl+C in the window that has the keyboard until the clipboard
# holds something new: a key pressed before the window reads keys is lost.
copy_from_window() {
    press_copy() { xdotool key --clearmodifiers ctrl+c && wait_briefly_for copied; }
    clear_clipboard
    wait_for press_copy
}

# start_x_session for a test: skipped (77) when the X server cannot start,
# failed when openbox does not.
require_x_session() {
    start_x_session "$1"
    case $? in
        0) ;;
        77) echo "SKIP: Xvfb could not start"; exit 77 ;;
        *) fail "openbox did not start" ;;
    esac
}
