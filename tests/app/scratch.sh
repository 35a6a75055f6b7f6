# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# For the scripts that source this one: a scratch directory `work` and the
# processes they start in the background (their pids in `pids`), both gone
# when the script exits, and a way to wait for something to happen.
readonly WAIT_SECONDS=20

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Polls `condition` until it holds or WAIT_SECONDS pass.
wait_for() { wait_seconds_for "$WAIT_SECONDS" "$@"; }

# As wait_for, for two seconds at most: for what an action that is then
# repeated should have brought about.
wait_briefly_for() { wait_seconds_for 2 "$@"; }

wait_seconds_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}
