#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Programs that merge their saves, and zembrit-profile, writing one profile at
# once: 2 processes x 500 Syncs of distinct keys and a loop of sets lose no
# record, and each pair ends with the last value written to it.
# Usage: sync-writers-test.sh TOOL SYNC_WRITER; SYNCS and SETS override the counts.
source "$(dirname "$0")/../tools/tool-lib.sh" "$1"
SYNC_WRITER=$(realpath "$2")

syncs=${SYNCS:-500}
sets=${SETS:-100}

expect 0 "" set p.xml Start k v
for writer in A B; do
    "$SYNC_WRITER" "$WORK/p.xml" "$writer" "$syncs" 2>>"$OUT/writers" || echo "writer $writer failed" >>"$OUT/writers" &
done
(
    for n in $(seq "$sets"); do
        "$TOOL" set p.xml Tool "k$n" "tool.$n" || echo "set $n failed" >&2
    done
) 2>>"$OUT/writers" &
wait
[[ -s $OUT/writers ]] && fail "writers failed: $(cat "$OUT/writers")"

run list p.xml
[[ $rc == 0 ]] || fail "the profile does not load after the writers: $(cat "$OUT/stderr")"
records=$(wc -l <"$OUT/stdout")
expected=$((2 * syncs + 2 + sets + 1))
((records == expected)) || fail "$records records, expected $expected: updates were lost"
{
    printf 'Start\tk\tv\n'
    for writer in A B; do
        for n in $(seq "$syncs"); do printf '%s\tk%s\t%s.%s\n' "$writer" "$n" "$writer" "$n"; done
        printf '%s\tlast\t%s\n' "$writer" "$syncs"
    done
    for n in $(seq "$sets"); do printf 'Tool\tk%s\ttool.%s\n' "$n" "$n"; done
} | sort >"$OUT/expected"
sort "$OUT/stdout" | cmp -s - "$OUT/expected" ||
    fail "records differ from the last values written: $(sort "$OUT/stdout" | diff - "$OUT/expected" | head -5)"
[[ $(ls -A) == $'p.xml\np.xml.lock' ]] || fail "left in the directory: $(ls -A)"
finish
