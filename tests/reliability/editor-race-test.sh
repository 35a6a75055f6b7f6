#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# An editor that saves in place (it truncates the file, then writes it a
# moment later) racing zembrit-profile set, add and batch: every save of the
# editor survives, with or without the tool's edit, and the file never holds
# fewer of the editor's records than it wrote. EDITS overrides the count.
source "$(dirname "$0")/../tools/tool-lib.sh" "$1"

edits=${EDITS:-300}
records=100

for n in $(seq "$records"); do echo "<e$n>$n</e$n>"; done >"$OUT/records"
echo '<xml></xml>' >p.xml

# shown N: whether the file holds save N with all its records within 5 s;
# it does not when the save went into a file the tool had replaced.
shown() {
    for _ in $(seq 500); do
        grep -q "<save>$1</save>" p.xml && (($(grep -c '<e[0-9]*>' p.xml) == records)) && return 0
        read -rt 0.01 -u 8
    done
    return 1
}

# Saves every few milliseconds until told to stop, each save with its own
# number, and waits for each to be shown. Prints its saves and how many were lost.
editor() {
    local records_text saves=0 lost=0
    records_text=$(<"$OUT/records")
    exec 8<> <(:) # read -t on it pauses without a process
    while [[ ! -e $OUT/stop ]]; do
        saves=$((saves + 1))
        {
            read -rt 0.001 -u 8
            printf '<xml>\n<Editor>\n<save>%d</save>\n%s\n</Editor>\n</xml>\n' "$saves" "$records_text"
        } >p.xml
        shown "$saves" || lost=$((lost + 1))
        read -rt 0.002 -u 8
    done
    echo "$saves $lost"
}
editor >"$OUT/editor" &
editor_pid=$!

succeeded=0
for n in $(seq "$edits"); do
    case $((n % 3)) in
        0) "$TOOL" set p.xml Tool "s$n" v ;;
        1) "$TOOL" add p.xml Tool "a$n" v ;;
        2) printf '["set","Tool","b%d","v"]\n["add","Tool","c%d","v"]\n' "$n" "$n" | "$TOOL" batch p.xml ;;
    esac 2>>"$OUT/failures" && succeeded=$((succeeded + 1))
done
touch "$OUT/stop"
wait "$editor_pid"
read -r saves lost <"$OUT/editor"
echo "$succeeded of $edits edits succeeded; the editor saved $saves times, $lost of them lost"
((lost == 0)) || fail "$lost of $saves saves of the editor were lost to the tool's edits"
((succeeded > 0)) || fail "no edit succeeded: $(sort "$OUT/failures" | uniq -c | head -3)"
expect 0 "$saves"$'\n' get p.xml Editor save
run keys p.xml Editor
(($(wc -l <"$OUT/stdout") == records + 1)) || fail "the editor's last save is not what the file holds"
finish
