# SPDX-License-Identifier: MIT
# Shared by the zembrit-profile test scripts: run the tool in a scratch
# directory and compare its exit status and output exactly.
# Usage: source tool-lib.sh TOOL
set -u
TOOL=$(realpath "$1")
WORK=$(mktemp -d)
OUT=$(mktemp -d)
trap 'rm -rf "$WORK" "$OUT"' EXIT
cd "$WORK" || exit 1

# Each failure is a line in a file, so that a check run in a subshell (the end
# of a pipe) still counts.
fail() {
    echo "FAIL: $*" >&2
    echo "$*" >>"$OUT/failed-checks"
}

run() {
    "$TOOL" "$@" >"$OUT/stdout" 2>"$OUT/stderr"
    rc=$?
}

# expect STATUS STDOUT ARGS...: the exit status and the exact standard output.
expect() {
    local status=$1 stdout=$2
    shift 2
    run "$@"
    [[ $rc == "$status" ]] || fail "$*: exit status $rc, expected $status; stderr: $(cat "$OUT/stderr")"
    printf '%s' "$stdout" | cmp -s - "$OUT/stdout" ||
        fail "$*: stdout differs:$(printf '\n'; od -c "$OUT/stdout" | head -8)"
}

# expect_error PATTERN ARGS...: exit status 2, nothing on stdout and exactly one
# line on stderr, "zembrit-profile: " and text matching the extended regex PATTERN.
expect_error() {
    local pattern=$1
    shift
    run "$@"
    [[ $rc == 2 ]] || fail "$*: exit status $rc, expected 2"
    [[ -s $OUT/stdout ]] && fail "$*: wrote to stdout: $(cat "$OUT/stdout")"
    local lines
    lines=$(wc -l <"$OUT/stderr")
    [[ $lines == 1 ]] || fail "$*: $lines lines on stderr: $(cat "$OUT/stderr")"
    grep -Eq "^zembrit-profile: .*$pattern" "$OUT/stderr" ||
        fail "$*: stderr does not match '$pattern': $(cat "$OUT/stderr")"
}

# expect_file PATH: the file holds exactly what comes on standard input.
expect_file() {
    cmp -s - "$1" || fail "$1 differs from what was expected"
}

# skipped WHY: a part of the script that cannot run for this user, said once.
skipped() {
    echo "skipped: $*"
}

finish() {
    local failures=0
    [[ -e $OUT/failed-checks ]] && failures=$(wc -l <"$OUT/failed-checks")
    if ((failures > 0)); then
        echo "$failures check(s) failed" >&2
        exit 1
    fi
    echo "all checks passed"
}
