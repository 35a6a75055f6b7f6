#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# zembrit-profile batch: edits from standard input, one JSON array a line,
# applied in order in one save under the profile's lock, or not at all.
source "$(dirname "$0")/tool-lib.sh" "$1"
# A check at the end of a pipeline counts its failures in this shell.
shopt -s lastpipe

crlf() { printf '%s\r\n' "$@"; }

# sets N [FROM]: N set lines of distinct keys, numbered from FROM (1).
sets() { seq "${2:-1}" "$(($1 + ${2:-1} - 1))" | awk '{ printf "[\"set\",\"S\",\"k%d\",\"%d\"]\n", $1, $1 }'; }

# --- every operation, in order ---
expect 0 "" set p.xml Old k v
printf '%s\n' '["set","General","Seagull","tastes like chicken"]' '["add","Recent","File","a.txt"]' \
    '["add","recent","FILE","b.txt"]' '' '["set","General","Colour","red"]' \
    '["delete","General","colour"]' '["delete","old"]' '["set","Window","Left","-10"]' $'["add","W","k","x\\u0085"]\r' |
    expect 0 "" batch p.xml
crlf '<xml>' $'\t<General>' $'\t\t<Seagull>tastes like chicken</Seagull>' $'\t</General>' \
    $'\t<Recent>' $'\t\t<File>a.txt</File>' $'\t\t<FILE>b.txt</FILE>' $'\t</Recent>' \
    $'\t<Window>' $'\t\t<Left>-10</Left>' $'\t</Window>' $'\t<W>' $'\t\t<k>x\xc2\x85</k>' $'\t</W>' \
    '</xml>' | expect_file p.xml

# --- 1,000 lines applied; no input changes nothing and creates nothing ---
sets 1000 | expect 0 "" batch big.xml
run list big.xml
(($(wc -l <"$OUT/stdout") == 1000)) || fail "$(wc -l <"$OUT/stdout") of 1000 records after the batch"
expect 0 $'500\n' get big.xml S k500
expect 0 "" batch none.xml </dev/null
[[ ! -e none.xml && ! -e none.xml.lock ]] || fail "an empty batch created none.xml"

# --- any invalid line: exit status 2 naming it, and the file byte for byte as it was ---
cp big.xml big.orig
# line 500 | what the error says about it
invalid=(
    '["set","S","k1"|not JSON'
    '{"set":["S","k","v"]}|not an edit'
    '"set"|not an edit'
    '[]|not an edit'
    '["sett","S","k","v"]|unknown operation "sett"'
    '["set","S","k"]|set: 3 strings'
    '["set","S","k","v","w"]|set: 5 strings'
    '["add","S","k"]|add: 3 strings'
    '["delete"]|delete: 1 strings'
    '["delete","S","k","v"]|delete: 4 strings'
    '["set","S","k",1]|set: every item is a string'
    '["delete",null]|delete: every item is a string'
    '["set","S","k","a\u000bb"]|the value cannot be written as XML'
    '["set","S","k\u0000","v"]|the key cannot be written as XML'
    '["add","","k","v"]|the section name is empty'
    $'["set","S","k","\xff"]|not JSON'
)
for row in "${invalid[@]}"; do
    IFS='|' read -r line why <<<"$row"
    { sets 499 && echo "$line" && sets 500 501; } | expect_error "$WORK/big.xml: nothing changed: line 500: $why" batch big.xml
    cmp -s big.xml big.orig || fail "a batch with line 500 $line changed the file"
    { sets 499 && echo "$line"; } | expect_error "$WORK/new.xml: nothing changed: line 500: " batch new.xml
done
[[ $(ls -A) == $'big.orig\nbig.xml\nbig.xml.lock\np.xml\np.xml.lock' ]] || fail "left behind: $(ls -A)"

# --- standard input that cannot be read: exit status 2 with the reason, nothing applied ---
# Two lines arrive on a socket, then the connection is reset.
reset_after_two_lines='
import socket, struct, subprocess, sys
server = socket.create_server(("127.0.0.1", 0))
client = socket.create_connection(server.getsockname())
peer, _ = server.accept()
peer.sendall(b"[\"set\",\"S\",\"a\",\"1\"]\n[\"set\",\"S\",\"b\",\"2\"]\n")
peer.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
peer.close()
sys.exit(subprocess.run(sys.argv[1:], stdin=client).returncode)'
# unreadable HOW ARGS...: the tool with its standard input closed, a directory, or that socket.
unreadable() {
    local how=$1
    shift
    case $how in
        closed) "$TOOL" "$@" <&- ;;
        directory) "$TOOL" "$@" <. ;;
        reset) python3 -c "$reset_after_two_lines" "$TOOL" "$@" ;;
    esac
}
# how | the reason
unreadable_inputs=(
    "closed|Bad file descriptor"
    "directory|Is a directory"
    "reset|Connection reset by peer"
)
for row in "${unreadable_inputs[@]}"; do
    IFS='|' read -r how why <<<"$row"
    for file in big.xml new.xml; do
        unreadable "$how" batch "$file" >"$OUT/stdout" 2>"$OUT/stderr"
        rc=$?
        [[ $rc == 2 && $(cat "$OUT/stderr") == \
            "zembrit-profile: $WORK/$file: nothing changed: standard input cannot be read: $why" ]] ||
            fail "batch $file with standard input $how: exit status $rc, stderr: $(cat "$OUT/stderr")"
    done
    cmp -s big.xml big.orig || fail "a batch with standard input $how changed the file"
done
[[ $(ls -A) == $'big.orig\nbig.xml\nbig.xml.lock\np.xml\np.xml.lock' ]] || fail "left behind: $(ls -A)"

# --- 10,000 lines in one save: a reader sees none of them or all ---
sets 10000 | expect 0 "" batch ten.xml
expect 0 $'10000\n' get ten.xml S k10000
sets 10000 10001 >"$OUT/more"
"$TOOL" batch ten.xml <"$OUT/more" &
batch=$!
while kill -0 "$batch" 2>/dev/null; do
    count=$("$TOOL" list ten.xml | wc -l)
    ((count == 10000 || count == 20000)) || fail "a reader saw $count records during the batch"
done
wait "$batch" || fail "the second batch of 10,000 failed"
expect 0 $'20000\n' get ten.xml S k20000

# --- concurrent batches and sets take turns: nothing is lost ---
for writer in 1 2 3 4; do
    seq 100 | awk -v w="$writer" '{ printf "[\"set\",\"B%d\",\"k%d\",\"%d\"]\n", w, $1, $1 }' >"$OUT/batch$writer"
done
for writer in 1 2 3 4; do
    "$TOOL" batch c.xml <"$OUT/batch$writer" 2>>"$OUT/writers" &
    (for n in $(seq 100); do "$TOOL" set c.xml "W$writer" "k$n" "$n" || echo "set $writer.$n failed"; done) \
        2>>"$OUT/writers" >>"$OUT/writers" &
done
wait
[[ -s $OUT/writers ]] && fail "writers failed: $(cat "$OUT/writers")"
run list c.xml
(($(wc -l <"$OUT/stdout") == 800)) || fail "$(wc -l <"$OUT/stdout") of 800 records after the writers"
for writer in 1 2 3 4; do
    (($("$TOOL" keys c.xml "B$writer" | wc -l) == 100)) || fail "batch $writer lost records"
done

finish
