#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The manual pages render without a warning and whatis can read their NAME
# line. The tool's page describes every command its --help lists, under a
# heading of the command's own with every option that the command's --help
# lists, and the tool's own options in OPTIONS.
# Usage: man-page-test.sh TOOL MAN_DIR
set -euo pipefail
tool=$1 pages=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Wide, and neither hyphenated nor justified, so that no name is split.
for page in "$pages"/*.1; do
    name=$(basename "$page" .1)
    LC_ALL=C MANWIDTH=200 man --warnings --nh --nj -l "$page" >"$scratch/$name" 2>"$scratch/warnings"
    [[ ! -s $scratch/warnings ]] || { echo "$name.1 renders with warnings:" >&2; cat "$scratch/warnings" >&2; exit 1; }
    lexgrog "$page" >/dev/null || { echo "$name.1: whatis cannot read its NAME section" >&2; exit 1; }
done
page=$scratch/$(basename "$tool")

# options: the flags of the Options section of the help on standard input.
options() {
    awk '/^Options:/ { listed = 1; next } listed && /^$/ { exit } listed' |
        sed -E 's/^ +//; s/  .*//' | tr ',' '\n' | sed -E 's/ .*//' | grep -- '^-' || true
}
# part HEADING: the page's text under a heading (a section or a command), up
# to the next heading.
part() {
    awk -v heading="$1" 'index($0, heading) == 1 { inside = 1; print; next }
        inside && /^([^ ]|   [^ ])/ { exit } inside' "$page"
}
# expect_options TEXT FLAGS...: each flag stands in TEXT as a word of its own.
expect_options() {
    local text=$1 where=$2 flag
    shift 2
    for flag in "$@"; do
        grep -qE -- "(^|[^-[:alnum:]])$flag([^-[:alnum:]]|$)" <<<"$text" ||
            { echo "$(basename "$tool").1 lacks $flag under $where" >&2; exit 1; }
    done
}

mapfile -t own < <("$tool" --help | options)
expect_options "$(part OPTIONS)" OPTIONS "${own[@]}"
mapfile -t commands < <("$tool" --help |
    awk '/^Subcommands:/ { listed = 1; next } listed && /^$/ { exit } listed { print $1 }')
[[ ${#commands[@]} -gt 0 ]] || { echo "$(basename "$tool") --help lists no commands" >&2; exit 1; }
for command in "${commands[@]}"; do
    text=$(part "   $command ")
    [[ -n $text ]] || { echo "$(basename "$tool").1 has no heading for $command" >&2; exit 1; }
    mapfile -t flags < <("$tool" "$command" --help | options | grep -vxF -f <(printf '%s\n' "${own[@]}"))
    expect_options "$text" "$command" "${flags[@]}"
done
echo "the manual pages render and describe every command and option"
