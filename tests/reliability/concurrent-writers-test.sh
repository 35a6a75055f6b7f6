#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Writers of one profile through zembrit-profile: 8 processes x 50 sets of
# distinct keys lose no record and leave the lock free; the first writers of a
# profile that a symbolic link names before it exists share one lock; a writer
# killed while it holds the lock blocks no one and leaves the profile whole.
# WRITERS, SETS and LINK_TRIALS override the counts.
source "$(dirname "$0")/../tools/tool-lib.sh" "$1"

writers=${WRITERS:-8}
sets=${SETS:-50}

lock_is_free() { flock --nonblock "$1.lock" true; }

for writer in $(seq "$writers"); do
    (
        for n in $(seq "$sets"); do
            "$TOOL" set p.xml "W$writer" "k$n" "$writer.$n" || echo "set $writer.$n failed" >&2
        done
    ) 2>>"$OUT/writers" &
done
wait
[[ -s $OUT/writers ]] && fail "writers failed: $(cat "$OUT/writers")"
run list p.xml
[[ $rc == 0 ]] || fail "the profile does not load after the writers: $(cat "$OUT/stderr")"
records=$(wc -l <"$OUT/stdout")
((records == writers * sets)) || fail "$records records, expected $((writers * sets))"
lock_is_free p.xml || fail "the lock is still held after the writers"
[[ $(ls -A) == $'p.xml\np.xml.lock' ]] || fail "left in the directory: $(ls -A)"

# Writers that all start before the link's target exists: those that come
# after the first save must lock what the earlier ones locked.
link_trials=${LINK_TRIALS:-10}
link_layouts=(
    "p.xml|ln -s p.xml link.xml"
    "real/p.xml|mkdir real && ln -s real/p.xml link.xml"
    "p.xml|ln -s chain.xml link.xml && ln -s p.xml chain.xml"
)
for layout in "${link_layouts[@]}"; do
    IFS='|' read -r target make_link <<<"$layout"
    for trial in $(seq "$link_trials"); do
        mkdir "dangling$trial" && cd "dangling$trial" && eval "$make_link" || exit 1
        for writer in $(seq 8); do
            "$TOOL" set link.xml "W$writer" k v 2>>"$OUT/first-writers" &
        done
        wait
        records=$("$TOOL" list "$target" | wc -l)
        ((records == 8)) || fail "$make_link, trial $trial: $records of 8 first writers kept"
        cd "$WORK" && rm -r "dangling$trial"
    done
done
[[ -s $OUT/first-writers ]] && fail "first writers through a link failed: $(cat "$OUT/first-writers")"

# A profile big enough that a set holds the lock for a while.
awk 'BEGIN { print "<xml>"; for (s = 0; s < 1000; s++) { print "<S" s ">";
      for (k = 0; k < 300; k++) print "<k" k ">" s "." k "</k" k ">"; print "</S" s ">" }
      print "</xml>" }' >big.xml
expect 0 "" set big.xml Before k v
"$TOOL" set big.xml Killed k v &
holder=$!
for _ in $(seq 2000); do
    lock_is_free big.xml || break
    sleep 0.005
done
lock_is_free big.xml && fail "the writer was never seen holding the lock"
kill -KILL "$holder"
wait "$holder" 2>/dev/null
lock_is_free big.xml || fail "the lock outlived the killed writer"
timeout 120 "$TOOL" set big.xml After k v || fail "the next writer did not get through"
expect 0 $'v\n' get big.xml Before k
expect 0 $'999.299\n' get big.xml S999 k299
run list big.xml
records=$(wc -l <"$OUT/stdout")
((records == 300002 || records == 300003)) || fail "$records records after the killed writer"

finish
