#!/usr/bin/env bash
# Concurrent writers of one profile, some through a symbolic link to it: each
# load-change-save runs under the lock, so no update is lost and no partial or
# temporary file is left. A FILE whose directory goes while its writer waits
# is not written anywhere else.
source "$(dirname "$0")/tool-lib.sh" "$1"

# hold_lock PATH: another process holds the lock on PATH until release_lock.
hold_lock() {
    (exec 9>>"$1" && flock 9 && exec sleep 600) &
    holder=$!
    for _ in $(seq 500); do
        flock --nonblock "$1" true || return 0
        sleep 0.01
    done
    fail "the lock on $1 was never taken"
}
release_lock() {
    kill "$holder"
    wait "$holder" 2>/dev/null
}

# has_open PID PATH: waits until process PID has PATH open.
has_open() {
    for _ in $(seq 500); do
        for fd in /proc/"$1"/fd/*; do
            [[ $(readlink "$fd") == "$2" ]] && return 0
        done
        sleep 0.01
    done
    return 1
}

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

# --- FILE's directory removed while the writer waits: nothing is written elsewhere ---
exe_dir=$(dirname "$TOOL")
name=zembrit-profile-vanished.xml
mkdir vanishing
hold_lock "vanishing/$name.lock"
"$TOOL" set "vanishing/$name" S k v >"$OUT/stdout" 2>"$OUT/stderr" &
setter=$!
has_open "$setter" "$WORK/vanishing/$name.lock" || fail "the writer never opened the lock"
rm -r vanishing
release_lock
wait "$setter"
rc=$?
[[ $rc == 2 ]] && grep -q "^zembrit-profile: $WORK/vanishing/$name" "$OUT/stderr" ||
    fail "set into a vanished directory: exit status $rc, stderr: $(cat "$OUT/stderr")"
if [[ -e $exe_dir/$name ]]; then
    fail "the writer of a vanished directory wrote $exe_dir/$name"
    rm -f "$exe_dir/$name"
fi

finish
