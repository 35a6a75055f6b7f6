#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# watch: each change another process makes is printed once it settles, as
# list prints records or as JSON lines; the watch ends with exit status 2
# when the profile's directory goes away.
source "$(dirname "$0")/tool-lib.sh" "$1"

# wait_for_lines FILE N: waits until FILE has N lines, at most 5 s.
wait_for_lines() {
    for _ in $(seq 500); do
        (($(wc -l <"$1") >= $2)) && return 0
        sleep 0.01
    done
    return 1
}

for format in plain json; do
    mkdir "$format"
    expect 0 "" set "$format/p.xml" S k old
    expect 0 "" set "$format/p.xml" S gone x
    options=()
    [[ $format == json ]] && options=(--json)
    "$TOOL" watch "$format/p.xml" "${options[@]}" >"$OUT/watch" 2>"$OUT/watch-errors" &
    watcher=$!
    sleep 0.2  # the watch is set up before the changes come

    expect 0 "" set "$format/p.xml" S k $'new\tvalue'
    wait_for_lines "$OUT/watch" 1 || fail "$format: the set was not told: $(cat "$OUT/watch")"
    expect 0 "" delete "$format/p.xml" S gone
    wait_for_lines "$OUT/watch" 2 || fail "$format: the delete was not told: $(cat "$OUT/watch")"

    rm -r "$format"
    wait "$watcher"
    rc=$?
    [[ $rc == 2 ]] || fail "$format: exit status $rc after the directory went, expected 2"
    grep -q "^zembrit-profile: $WORK/$format/p.xml: the directory .* was removed" \
        "$OUT/watch-errors" || fail "$format: stderr: $(cat "$OUT/watch-errors")"
    if [[ $format == plain ]]; then
        expect_file "$OUT/watch" < <(printf 'S\tk\tnew\\tvalue\nS\tgone\n')
    else
        expect_file "$OUT/watch" < <(printf '%s\n' \
            '{"change":"set","section":"S","key":"k","value":"new\tvalue"}' \
            '{"change":"removed","section":"S","key":"gone","value":"x"}')
    fi
done

# A record added to a repeated pair is told with its own value; a folder moved
# away ends the watch as a removed one does.
mkdir moved
expect 0 "" set moved/p.xml "Recent File List" File a.txt
"$TOOL" watch moved/p.xml >"$OUT/watch" 2>"$OUT/watch-errors" &
watcher=$!
sleep 0.2
expect 0 "" add moved/p.xml "Recent File List" File b.txt
wait_for_lines "$OUT/watch" 1 || fail "the add was not told"
expect_file "$OUT/watch" < <(printf 'Recent File List\tFile\tb.txt\n')
mv moved moved-away
for _ in $(seq 500); do kill -0 "$watcher" 2>/dev/null || break; sleep 0.01; done
if kill -0 "$watcher" 2>/dev/null; then
    kill "$watcher"
    fail "the watch went on after its folder was moved"
fi
wait "$watcher"
rc=$?
[[ $rc == 2 ]] || fail "exit status $rc after the folder was moved, expected 2"
grep -q "was removed or moved" "$OUT/watch-errors" || fail "stderr: $(cat "$OUT/watch-errors")"

expect_error "the directory .*/missing/ does not exist" watch missing/p.xml
finish
