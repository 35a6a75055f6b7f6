#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A copy of zembrit in a Wayland session without X: on a compositor of its own
# (weston, headless) it opens its main window and the first box as Wayland
# windows of its own, not on the terminal.
# Exits 77 (skipped) only when the compositor cannot be started.
set -uo pipefail
binary=$1

command -v weston >/dev/null || { echo "missing weston"; exit 1; }

source "$(dirname "$0")/scratch.sh"

fail() {
    echo "FAIL: $*"
    cat "$work/err"
    exit 1
}

mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
unset DISPLAY
weston --backend=headless-backend.so --socket=zembrit-test --idle-time=0 \
    >"$work/weston.log" 2>&1 &
pids+=($!)
listening() { [ -S "$XDG_RUNTIME_DIR/zembrit-test" ]; }
if ! wait_for listening; then
    cat "$work/weston.log"
    echo "SKIP: weston could not start"
    exit 77
fi

# The client's side of the protocol goes to stderr: the titles it gives its
# top-level windows show that it runs on the compositor.
cp "$binary" "$work/zembrit"
touch "$work/err"
(cd "$work" && WAYLAND_DISPLAY=zembrit-test WAYLAND_DEBUG=client exec ./zembrit \
    </dev/null >"$work/out" 2>"$work/err") &
app=$!
pids+=("$app")

titled() { [ "$(grep -c 'xdg_toplevel@[0-9]*\.set_title("Zembrit")' "$work/err")" -ge 2 ]; }
wait_for titled || fail "no main window and first box on the compositor"
kill -0 "$app" 2>/dev/null || fail "the program ended instead of waiting in its first box"
[ ! -s "$work/out" ] || fail "the boxes went to the terminal: $(cat "$work/out")"
echo "wayland: the main window and the first box on the compositor"
