#!/usr/bin/env bash
# Builds a project that adds this repository with add_subdirectory: only the
# library is built there, and a program using it runs.
# Usage: subproject-test.sh SOURCE_DIR CONSUMER_MAIN CXX CXX_FLAGS GENERATOR
set -euo pipefail
source_dir=$1 consumer_main=$2 cxx=$3 cxxflags=$4 generator=$5
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cmake -S "$(dirname "$0")/project" -B "$scratch/build" -G "$generator" \
    -DZEMBRIT_SOURCE_DIR="$source_dir" -DCONSUMER_MAIN="$consumer_main" \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$cxxflags" >/dev/null
targets=$(cmake --build "$scratch/build" --target help)
for unwanted in profile_tests zembrit zembrit-profile zembrit-bench; do
    if grep -qx "$unwanted: .*" <<<"$targets"; then
        echo "a subproject build also defines $unwanted" >&2
        exit 1
    fi
done
cmake --build "$scratch/build" >/dev/null
output=$("$scratch/build/consumer" "$scratch/p.xml")
[[ $output == "tastes like chicken" ]] || { echo "consumer printed '$output'" >&2; exit 1; }
echo "builds and runs as a subproject"
