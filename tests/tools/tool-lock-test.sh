#!/usr/bin/env bash
# Concurrent writers of one profile, some through a symbolic link to it: each
# load-change-save runs under the lock, so no update is lost and no partial or
# temporary file is left.
source "$(dirname "$0")/tool-lib.sh" "$1"

writers=4
sets=15
mkdir real
ln -s real/p.xml link.xml
expect 0 "" set real/p.xml Start k v

for writer in $(seq "$writers"); do
    (
        name=real/p.xml
        ((writer % 2 == 0)) && name=link.xml
        for n in $(seq "$sets"); do
            "$TOOL" set "$name" "W$writer" "k$n" "$writer.$n" || echo "set $writer.$n failed" >&2
        done
    ) 2>>"$OUT/writers" &
done
wait
[[ -s $OUT/writers ]] && fail "writers failed: $(cat "$OUT/writers")"

run list link.xml
[[ $rc == 0 ]] || fail "list after the writers: exit status $rc"
records=$(wc -l <"$OUT/stdout")
((records == writers * sets + 1)) || fail "$records records, expected $((writers * sets + 1)): updates were lost"
expect 0 $'2.15\n' get real/p.xml W2 k15
[[ $(ls -A real) == $'p.xml\np.xml.lock' ]] || fail "left in the directory: $(ls -A real)"
[[ -L link.xml ]] || fail "the symbolic link was replaced"

finish
