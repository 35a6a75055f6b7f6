#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the Settings example of docs/library.md twice in an empty folder.
# Usage: settings-example-test.sh EXAMPLE
set -euo pipefail
example=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
expected_first=$'File=a.txt\nFile=b.txt\nwidth 640, dark 0'
expected_second=$'File=a.txt\nFile=b.txt\nwidth 650, dark 0'
first=$("$example")
[[ $first == "$expected_first" ]] || { echo "first run printed: $first" >&2; exit 1; }
second=$("$example")
[[ $second == "$expected_second" ]] || { echo "second run printed: $second" >&2; exit 1; }
grep -q '<Width>660</Width>' app.xml || { echo "app.xml holds: $(cat app.xml)" >&2; exit 1; }
