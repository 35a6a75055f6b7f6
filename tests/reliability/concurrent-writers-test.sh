#!/usr/bin/env bash
# Writers of one profile through zembrit-profile: 8 processes x 50 sets of
# distinct keys lose no record and leave the lock free; a writer killed while
# it holds the lock blocks no one and leaves the profile whole.
# WRITERS and SETS override the counts.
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
