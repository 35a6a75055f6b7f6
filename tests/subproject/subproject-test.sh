#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds a project that adds this repository with add_subdirectory: only the
# library is built there, and the consumer program docs/library.md shows runs,
# linked against the shared and against the static library.
# Usage: subproject-test.sh SOURCE_DIR CXX CXX_FLAGS GENERATOR
set -euo pipefail
source_dir=$1 cxx=$2 cxxflags=$3 generator=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# quiet COMMAND...: runs it, showing its output only when it fails.
quiet() { "$@" >"$scratch/log" 2>&1 || { cat "$scratch/log" >&2; return 1; }; }

"$source_dir/tests/tools/doc-consumer.sh" "$source_dir/docs/library.md" "$scratch/consumer"
quiet cmake -S "$(dirname "$0")/project" -B "$scratch/build" -G "$generator" \
    -DZEMBRIT_SOURCE_DIR="$source_dir" -DCONSUMER_MAIN="$scratch/consumer/main.cpp" -DSETTINGS_MAIN="$scratch/consumer/settings.cpp" \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$cxxflags"
targets=$(cmake --build "$scratch/build" --target help)
for unwanted in profile_tests zembrit zembrit-profile zembrit-bench; do
    if grep -qx "$unwanted: .*" <<<"$targets"; then
        echo "a subproject build also defines $unwanted" >&2
        exit 1
    fi
done
quiet cmake --build "$scratch/build"
for linked in shared static; do
    output=$("$scratch/build/app-$linked" "$scratch/$linked.xml")
    [[ $output == "tastes like chicken" ]] || { echo "the consumer ($linked) printed '$output'" >&2; exit 1; }
done
for linked in shared static; do
    "$source_dir/tests/profile/settings-example-test.sh" "$scratch/build/settings-$linked"
done
readelf -d "$scratch/build/app-shared" | grep 'NEEDED.*\[libzembrit-profile\.so\.1\]' >/dev/null ||
    { echo "app-shared does not link the shared library" >&2; exit 1; }
echo "builds and runs as a subproject, against the shared and the static library"
