#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Writes the consumer docs/library.md shows, CMakeLists.txt and main.cpp, into DIR:
# each file is the fenced block after the line "<!-- consumer NAME -->", word
# for word, so the tests build what a reader copies.
# Usage: doc-consumer.sh DOC DIR
set -euo pipefail
doc=$1 dir=$2
mkdir -p "$dir"
for name in CMakeLists.txt main.cpp; do
    awk -v mark="<!-- consumer $name -->" '
        $0 == mark { state = 1; next }
        state == 1 && /^```/ { state = 2; next }
        state == 2 && /^```/ { exit }
        state == 2 { print }
    ' "$doc" >"$dir/$name"
    [[ -s $dir/$name ]] || { echo "$doc shows no consumer $name" >&2; exit 1; }
done
