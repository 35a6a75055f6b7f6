#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Writes the programs docs/library.md shows into DIR: the consumer's
# CMakeLists.txt and main.cpp, and the Settings example as settings.cpp. Each
# file is the fenced block after its line "<!-- consumer NAME -->" or
# "<!-- settings example -->", word for word, so the tests build what a reader
# copies.
# Usage: doc-consumer.sh DOC DIR
set -euo pipefail
doc=$1 dir=$2
mkdir -p "$dir"
for entry in "consumer CMakeLists.txt:CMakeLists.txt" "consumer main.cpp:main.cpp" "settings example:settings.cpp"; do
    mark=${entry%%:*} name=${entry#*:}
    awk -v mark="<!-- $mark -->" '
        $0 == mark { state = 1; next }
        state == 1 && /^```/ { state = 2; next }
        state == 2 && /^```/ { exit }
        state == 2 { print }
    ' "$doc" >"$dir/$name"
    [[ -s $dir/$name ]] || { echo "$doc shows no $mark" >&2; exit 1; }
done
