#!/usr/bin/env bash
# zembrit-profile's failures: exit status 2 with one line on stderr naming the
# file, and nothing written where nothing may be.
source "$(dirname "$0")/tool-lib.sh" "$1"

exe_dir=$(dirname "$TOOL")
crlf() { printf '%s\r\n' "$@"; }

# --- read commands, and delete, never create a missing file or its lock ---
for command in "get missing.xml S k" "list missing.xml" "dump missing.xml" "delete missing.xml S"; do
    # shellcheck disable=SC2086 # the words of the command
    expect_error "$WORK/missing.xml: no such file" $command
done
[[ -z $(ls -A) ]] || fail "a read command left files behind: $(ls -A)"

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

# --- a malformed file: where the first error is and why; the file stays as it was ---
crlf '<xml>' $'\t<S>' $'\t\t<k>v</j>' $'\t</S>' '</xml>' >bad.xml
cp bad.xml bad.orig
for command in "get bad.xml S k" "list bad.xml" "dump bad.xml" "set bad.xml S k w" "delete bad.xml S"; do
    # shellcheck disable=SC2086
    expect_error "$WORK/bad.xml: line 3, column [0-9]+: [^ ]" $command
done
cmp -s bad.xml bad.orig || fail "a command changed the malformed file"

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
        expect_error "$WORK/$file: not saved: the $why" set "$file" "$section" "$key" "$value"
    done
done
cmp -s p.xml p.orig || fail "a refused set changed p.xml"
[[ ! -e new.xml && ! -e new.xml.lock ]] || fail "a refused set created new.xml"

# --- a file that cannot be locked or written ---
expect_error "/proc/zembrit-profile-test.xml.lock: cannot lock" set /proc/zembrit-profile-test.xml S k v
if ((EUID != 0)); then  # permissions do not stop root
    mkdir ro && cp p.xml ro/ && touch ro/p.xml.lock && chmod a-w ro
    expect_error "$WORK/ro/p.xml" set ro/p.xml S k new
    cmp -s ro/p.xml p.orig || fail "a failed save changed ro/p.xml"
    chmod u+w ro
fi

# --- a file that is not UTF-8 and does not say what else it is does not load ---
printf '<xml><S><k>\xff</k></S></xml>' >latin1.xml
expect_error "$WORK/latin1.xml: line 1, column [0-9]+: Input is not proper UTF-8" list latin1.xml --json
expect_error "$WORK/latin1.xml: line 1, column [0-9]+: Input is not proper UTF-8" list latin1.xml

# --- usage errors ---
expect_error "subcommand is required"
expect_error "" bogus p.xml
expect_error "KEY is required" get p.xml S
expect_error "" set p.xml S k v extra
expect_error "" list p.xml --jsn
expect_error "" delete p.xml
cmp -s p.xml p.orig || fail "a usage error changed p.xml"

finish
