#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Concurrent writers of one profile, some through a symbolic link to it: each
# load-change-save runs under the lock, so no update is lost and no partial or
# temporary file is left. A writer that waits says so and can give up; the
# lock file is open to the profile's users only; a FILE whose directory goes
# while its writer waits is not written anywhere else.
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

# --- a writer that waits long says so once, then goes on waiting ---
expect 0 "" set w.xml S k old
hold_lock w.xml.lock
"$TOOL" set w.xml S k new >"$OUT/stdout" 2>"$OUT/stderr" &
setter=$!
for _ in $(seq 1000); do
    [[ -s $OUT/stderr ]] && break
    sleep 0.02
done
release_lock
wait "$setter"
rc=$?
[[ $rc == 0 && $(cat "$OUT/stderr") == \
    "zembrit-profile: waiting for the lock on $WORK/w.xml held by another process…" ]] ||
    fail "a set that waited: exit status $rc, stderr: $(cat "$OUT/stderr")"
expect 0 $'new\n' get w.xml S k

# --- --timeout: give up, change nothing ---
cp w.xml w.orig
hold_lock w.xml.lock
for command in "set --timeout 0.5 w.xml S k newer" "delete w.xml S --timeout 0"; do
    # shellcheck disable=SC2086 # the words of the command
    expect_error "$WORK/w.xml: not changed: another process still held the lock after [0-9.]+ s" \
        $command
done
# The same with SIGALRM blocked in the mask the tool inherits.
block_alarm='import os, signal, sys
signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGALRM})
os.execvp(sys.argv[1], sys.argv[1:])'
timeout 20 python3 -c "$block_alarm" "$TOOL" set --timeout 0.5 w.xml S k newer 2>"$OUT/stderr"
rc=$?
[[ $rc == 2 && $(cat "$OUT/stderr") == *"still held the lock after 0.5 s" ]] ||
    fail "set --timeout 0.5 with SIGALRM blocked: exit status $rc, stderr: $(cat "$OUT/stderr")"
release_lock
expect_error "timeout" set --timeout -1 w.xml S k newer
cmp -s w.xml w.orig || fail "a writer that gave up changed the file"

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
if [[ $rc != 2 ]] || ! grep -q "^zembrit-profile: $WORK/vanishing/$name" "$OUT/stderr"; then
    fail "set into a vanished directory: exit status $rc, stderr: $(cat "$OUT/stderr")"
fi
if [[ -e $exe_dir/$name ]]; then
    fail "the writer of a vanished directory wrote $exe_dir/$name"
    rm -f "$exe_dir/$name"
fi

# --- a lock file made here gets the profile's permission bits, owner and group; one found is left as it is ---
# A root set, then whether uid 65534 can lock: NAME | umask | making the files |
# the lock's owner:group and mode | whether 65534 can lock it
if ((EUID == 0)); then
    chmod 711 "$WORK"
    locks=(
        "mine|022|chmod 600 mine.xml|0:0 600|no"
        "theirs|022|chmod 600 theirs.xml && chown 65534:65534 theirs.xml|65534:65534 600|yes"
        "new077|077|rm new077.xml|0:0 600|no"
        "new022|022|rm new022.xml|0:0 644|yes"
        "stale|022|chmod 640 stale.xml && touch stale.xml.lock|0:0 644|yes"
        "found|022|touch found.xml.lock && chown 65534:65534 found.xml.lock && chmod 600 found.xml.lock|65534:65534 600|yes"
        "linked|022|chmod 600 linked.xml && touch other && ln other linked.xml.lock|0:0 644|yes"
    )
    for row in "${locks[@]}"; do
        IFS='|' read -r name mask make owner_mode can_lock <<<"$row"
        printf '<xml></xml>' >"$name.xml" && eval "$make" || exit 1
        (umask "$mask" && exec "$TOOL" set "$name.xml" S k v) || fail "$name: set failed"
        [[ $(stat -c '%u:%g %a' "$name.xml.lock") == "$owner_mode" ]] ||
            fail "$name: lock $(stat -c '%u:%g %a' "$name.xml.lock"), expected $owner_mode"
        locked=no
        setpriv --reuid=65534 --regid=65534 --clear-groups \
            flock --nonblock "$WORK/$name.xml.lock" true 2>/dev/null && locked=yes
        [[ $locked == "$can_lock" ]] || fail "$name: uid 65534 can lock it: $locked"
    done
    chmod 700 "$WORK"
else
    skipped "the lock file's owner and mode: only root may make files of other users"
fi

# --- a profile whose name leaves no room for ".lock" locks a file named by a hash of it ---
long=$(printf 'n%.0s' {1..250}).xml
expect 0 "" set "$long" S k v
expect 0 $'v\n' get "$long" S k
hashed=$(ls -A | grep -E '^[0-9a-f]{16}\.lock$')
[[ -n $hashed ]] || fail "no hash-named lock beside a 254-byte profile name: $(ls -A)"

# --- a lock file replaced while a writer waits: the writer locks the new one ---
expect 0 "" set r.xml S k old
hold_lock r.xml.lock
first=$holder
"$TOOL" set r.xml S k new 2>"$OUT/stderr" &
setter=$!
has_open "$setter" "$WORK/r.xml.lock" || fail "the writer never opened the lock"
# As a save of a profile named r.xml.lock would: a new file renamed over it.
touch new.lock && mv new.lock r.xml.lock
hold_lock r.xml.lock
second=$holder
holder=$first release_lock
sleep 1
kill -0 "$setter" 2>/dev/null || fail "a writer went in on a replaced lock file while another held the new one"
expect 0 $'old\n' get r.xml S k
holder=$second release_lock
wait "$setter" || fail "the writer that waited failed: $(cat "$OUT/stderr")"
expect 0 $'new\n' get r.xml S k

# --- anything but a regular file at the lock's name is refused at once, whatever --timeout says ---
# what stands at the lock's name | how it is made
specials=(
    "a named pipe|mkfifo special.xml.lock"
    "a directory|mkdir special.xml.lock"
)
if ((EUID == 0)); then
    specials+=("a character device|mknod special.xml.lock c 1 3")
else
    skipped "a character device at the lock's name: only root may make one"
fi
for row in "${specials[@]}"; do
    IFS='|' read -r what make <<<"$row"
    printf '<xml></xml>' >special.xml && eval "$make" || exit 1
    for timeout in "" "--timeout 60"; do
        # shellcheck disable=SC2086 # no --timeout, or it and its value
        timeout 10 "$TOOL" set $timeout special.xml S k v >"$OUT/stdout" 2>"$OUT/stderr"
        rc=$?
        [[ $rc == 2 && $(cat "$OUT/stderr") == \
            "zembrit-profile: $WORK/special.xml.lock: cannot lock the profile: it is not a regular file" ]] ||
            fail "$what at the lock's name, set $timeout: exit status $rc, stderr: $(cat "$OUT/stderr")"
    done
    [[ $(cat special.xml) == "<xml></xml>" ]] || fail "$what at the lock's name: the profile was changed"
    rm -r special.xml.lock
done

# --- a symbolic link planted at the lock's name is neither followed nor changed ---
touch victim && chmod 644 victim
ln -s victim planted.xml.lock
expect_error "$WORK/planted.xml.lock: cannot lock" set planted.xml S k v
[[ $(stat -c %a victim) == 644 && ! -s victim ]] || fail "the planted link's target was changed"

finish
