#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# zembrit-profile's failures: exit status 2 with one line on stderr naming the
# file, and nothing written where nothing may be.
source "$(dirname "$0")/tool-lib.sh" "$1"

exe_dir=$(dirname "$TOOL")
crlf() { printf '%s\r\n' "$@"; }

# --- read commands, and delete, never create a missing file or its lock ---
for command in "get missing.xml S k" "get missing.xml S k --all --json" "list missing.xml" \
    "sections missing.xml" "keys missing.xml S" "dump missing.xml" "delete missing.xml S"; do
    # shellcheck disable=SC2086 # the words of the command
    expect_error "$WORK/missing.xml: no such file" $command
done
[[ -z $(ls -A) ]] || fail "a read command left files behind: $(ls -A)"

# --- an error line shows the control characters of what it names as escapes ---
expect_error "$WORK/"'\\e\[2Jx\\a\.xml: no such file' get $'\e[2Jx\a.xml' S k
expect_error "$WORK/"'\\x9b2J\.xml: no such file' get $'\x9b2J.xml' S k
expect_error "$WORK/"'a\\u202elmx\.xml: no such file' get $'a\u202elmx.xml' S k

# --- FILE is used as typed, never moved beside the executable ---
mkdir sub
expect_error "$WORK/nodir/x.xml: the directory $WORK/nodir/ does not exist" set nodir/x.xml S k v
expect_error "$WORK/nodir/x.xml: the directory" get nodir/x.xml S k
expect_error "$WORK/sub/.xml: a file name that is only an extension" set sub/.xml S k v
expect_error "$WORK/sub/: names a directory" set sub/ S k v
expect_error "file name is empty" set "" S k v
[[ -z $(ls -A sub) ]] || fail "a refused FILE created $(ls -A sub)"
for name in x.xml zembrit-profile.xml; do
    [[ ! -e $exe_dir/$name ]] || fail "the tool wrote $exe_dir/$name"
done
mkdir dir.xml
expect_error "$WORK/dir.xml" get dir.xml S k
expect_error "$WORK/dir.xml" set dir.xml S k v

# --- a file deleted while a read command runs is not created again by it ---
printf '<xml><S><k>v</k></S></xml>' >gone.orig
end=$((SECONDS + 2))
readers=()
for command in "get gone.xml S k" "list gone.xml" "dump gone.xml"; do
    # shellcheck disable=SC2086 # the words of the command
    (while ((SECONDS < end)); do "$TOOL" $command >/dev/null 2>&1; done) &
    readers+=($!)
done
created=0
while ((SECONDS < end)); do
    ln gone.orig gone.xml 2>/dev/null || created=$((created + 1))  # only a reader can have made it
    rm -f gone.xml
done
wait "${readers[@]}"
((created == 0)) || fail "read commands created a file that was deleted while they ran, $created times"
[[ ! -e gone.xml && ! -e gone.xml.lock ]] || fail "read commands left gone.xml or its lock behind"
rm gone.orig

# --- a malformed file: where the first error is and why; the file stays as it was, and
# no command promises a copy of it, since none saves over it ---
crlf '<xml>' $'\t<S>' $'\t\t<k>v</j>' $'\t</S>' '</xml>' >bad.xml
cp bad.xml bad.orig
for command in "get bad.xml S k" "list bad.xml" "sections bad.xml" "keys bad.xml S" "dump bad.xml" \
    "set bad.xml S k w" "add bad.xml S k w" "delete bad.xml S"; do
    # shellcheck disable=SC2086
    expect_error "$WORK/bad.xml: line 3, column [0-9]+: [^ ;]+( [^ ;]+)*\$" $command
    grep -q '\.bad' "$OUT/stderr" && fail "$command promises a copy: $(cat "$OUT/stderr")"
done
echo '["set","S","k","w"]' | expect_error "$WORK/bad.xml: line 3, column [0-9]+: [^;]+\$" batch bad.xml
cmp -s bad.xml bad.orig || fail "a command changed the malformed file"
[[ ! -e bad.xml.bad ]] || fail "a command made bad.xml.bad"

# --- what XML 1.0 cannot hold is refused before anything is written ---
expect 0 "" set p.xml S k old
cp p.xml p.orig
refusals=(
    "section name|"$'\x01'"|k|v"
    "key|S|k"$'\x1f'"|v"
    "value|S|k|a"$'\x0b'"b"
    "value|S|k|"$'\xff'
    "section name is empty||k|v"
)
for refusal in "${refusals[@]}"; do
    IFS='|' read -r why section key value <<<"$refusal"
    for file in p.xml new.xml; do
        for command in set add; do
            expect_error "$WORK/$file: not saved: the $why" $command "$file" "$section" "$key" "$value"
            printf '%s' "$value" |
                expect_error "$WORK/$file: not saved: the $why" $command "$file" "$section" "$key" --stdin
        done
    done
done
cmp -s p.xml p.orig || fail "a refused set changed p.xml"
[[ ! -e new.xml && ! -e new.xml.lock ]] || fail "a refused set created new.xml"

# --- standard output that cannot be written: exit status 2 and why ---
for command in "get p.xml S k" "get p.xml S k --all" "get p.xml S k --json" \
    "get p.xml S none --default x" "list p.xml" "list p.xml --json" "sections p.xml" \
    "sections p.xml --json" "keys p.xml S" "keys p.xml S --json" "dump p.xml" "dump p.xml S"; do
    # shellcheck disable=SC2086
    "$TOOL" $command >/dev/full 2>"$OUT/stderr"
    rc=$?
    [[ $rc == 2 && $(cat "$OUT/stderr") == \
        "zembrit-profile: cannot write to standard output: No space left on device" ]] ||
        fail "$command >/dev/full: exit status $rc, stderr: $(cat "$OUT/stderr")"
done

# --- a named pipe as FILE: refused at once, never waited on while the lock is held ---
mkfifo pipe.xml
printf '#!/bin/sh\nexec timeout 5 %q "$@"\n' "$TOOL" >"$OUT/bounded" && chmod +x "$OUT/bounded"
unbounded=$TOOL TOOL=$OUT/bounded
for command in "get pipe.xml S k" "list pipe.xml" "dump pipe.xml" "set pipe.xml S k v" "delete pipe.xml S"; do
    # shellcheck disable=SC2086 # the words of the command
    expect_error "$WORK/pipe.xml: it is not a regular file" $command
done
TOOL=$unbounded
[[ -p pipe.xml ]] || fail "the named pipe was replaced"
rm -f pipe.xml pipe.xml.lock

# --- a file-size limit: the save fails, the old file stays, no temporary is left ---
mkdir limited && cp p.orig limited/p.xml
printf '#!/bin/sh\nulimit -f 1\nexec "%s" "$@"\n' "$TOOL" >"$OUT/limited" && chmod +x "$OUT/limited"
TOOL=$OUT/limited expect_error "$WORK/limited/p.xml: .*File too large" \
    set limited/p.xml S k "$(head -c 4096 /dev/zero | tr '\0' x)"
cmp -s limited/p.xml p.orig || fail "a save beyond the file-size limit changed the file"
[[ $(ls -A limited) == $'p.xml\np.xml.lock' ]] || fail "left beside the file: $(ls -A limited)"

# --- memory running out: the failure names the file ---
if [[ -z ${TOOL_UNDER_ASAN:-} ]]; then
    awk 'BEGIN { printf "<xml>\r\n\t<S>\r\n"; for (i = 0; i < 4000000; i++) printf "\t\t<k>1</k>\r\n";
                 printf "\t</S>\r\n</xml>\r\n" }' >many.xml
    printf '#!/bin/sh\nulimit -v 196608\nexec "%s" "$@"\n' "$TOOL" >"$OUT/small" && chmod +x "$OUT/small"
    TOOL=$OUT/small expect_error "$WORK/many.xml: out of memory$" list many.xml
    rm many.xml
fi

# --- a file that cannot be locked or written ---
expect_error "/proc/zembrit-profile-test.xml.lock: cannot lock" set /proc/zembrit-profile-test.xml S k v
if ((EUID != 0)); then  # permissions do not stop root
    mkdir ro && cp p.xml ro/ && touch ro/p.xml.lock && chmod a-w ro
    expect_error "$WORK/ro/p.xml" set ro/p.xml S k new
    cmp -s ro/p.xml p.orig || fail "a failed save changed ro/p.xml"
    chmod u+w ro
else
    skipped "a read-only folder: permissions do not stop root"
fi

# --- a file that is not UTF-8 and does not say what else it is does not load ---
printf '<xml><S><k>\xff</k></S></xml>' >latin1.xml
expect_error "$WORK/latin1.xml: line 1, column [0-9]+: Input is not proper UTF-8" list latin1.xml --json
expect_error "$WORK/latin1.xml: line 1, column [0-9]+: Input is not proper UTF-8" list latin1.xml

# --- usage errors ---
expect_error "subcommand is required"
commands="get, set, add, delete, batch, list, sections, keys, dump"
expect_error "unknown command \"bogus\"; the commands are $commands" bogus p.xml
expect_error "unknown command \"p.xml\"" p.xml get S k
expect_error "KEY is required" get p.xml S
expect_error "" set p.xml S k v extra
expect_error "" list p.xml --jsn
expect_error "" delete p.xml
expect_error "set: VALUE is required, or --stdin" set p.xml S k
expect_error "add: VALUE and --stdin: give only one" add p.xml S k v --stdin </dev/null

# --- a word that looks like an option, after the first name, is never help nor dropped ---
# the words after the tool's name | the same words as the error line suggests them
option_like=(
    "set p.xml S k -h|set p.xml S k -- -h"
    "set p.xml S k --help|set p.xml S k -- --help"
    "set p.xml S k --foo|set p.xml S k -- --foo"
    "add p.xml S k -h|add p.xml S k -- -h"
    "set p.xml S -h v|set p.xml S -- -h v"
    "get p.xml S -h|get p.xml S -- -h"
    "delete p.xml S -h|delete p.xml S -- -h"
    "list p.xml --help|list p.xml -- --help"
    "set p.xml S k --timeout 1 -x|set p.xml S k --timeout 1 -- -x"
)
for row in "${option_like[@]}"; do
    IFS='|' read -r words suggested <<<"$row"
    # shellcheck disable=SC2086 # the words of the command
    expect_error "\"-[a-z0-9-]+\" is not one of its options; put \"--\" before a name or value .*: zembrit-profile $suggested\$" $words
done
cmp -s p.xml p.orig || fail "a usage error changed p.xml"

# --- a mistyped option is named with the one that was meant ---
# the words after the tool's name | the option typed | the option meant
mistyped=(
    "get p.xml S k --defualt x|--defualt|--default"
    "get --defualt x p.xml S k|--defualt|--default"
    "list p.xml --jsn|--jsn|--json"
    "set p.xml S k v --timout 1|--timout|--timeout"
    "set p.xml S k --sdtin|--sdtin|--stdin"
    "get --ap myapp S k|--ap|--app"
    "set p.xml S k v --tmeuot 1|--tmeuot|--timeout"
)
for row in "${mistyped[@]}"; do
    IFS='|' read -r words typed meant <<<"$row"
    # shellcheck disable=SC2086 # the words of the command
    expect_error "unknown option $typed; did you mean $meant\?\$" $words
done

# --- an option of another command is no slip for one of this command's ---
expect_error '"--all" is not one of its options' list p.xml S --all

# --- --timeout takes a finite number of seconds, 0 or more ---
for seconds in nan inf -1 -0.5 1e999 "$(printf '9%.0s' {1..300})" 0x10 "" 5s " 5"; do
    expect_error "--timeout: not a number of seconds" set p.xml S k v --timeout "$seconds"
done
cmp -s p.xml p.orig || fail "a refused option changed p.xml"

# --- --app names a program, not a path ---
for name in "" . .. ../x a/b; do
    expect_error "--app $name: no configuration folder can be named for it" get --app "$name" S k
done
HOME=$WORK/nohome expect_error "$WORK/nohome/.config/myapp/: cannot be created: No such file" \
    set --app myapp S k v

finish
