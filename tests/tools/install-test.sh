#!/usr/bin/env bash
# Installs the build into a temporary prefix, moves the prefix elsewhere, and
# builds and runs a small consumer against it twice: as a CMake project with
# find_package(Zembrit), and with the flags pkg-config gives.
# Usage: install-test.sh BUILD_DIR CONSUMER_SOURCE CXX CXX_FLAGS GENERATOR WITH_APP
set -euo pipefail
build=$1 consumer=$2 cxx=$3 cxxflags=$4 generator=$5 with_app=$6
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cmake --install "$build" --prefix "$scratch/staged" >/dev/null
# Nothing may point back at where it was installed.
mv "$scratch/staged" "$scratch/prefix"
prefix=$scratch/prefix

expected=(bin/zembrit-profile include/zembrit/profile/Profile.h lib/cmake/Zembrit/ZembritConfig.cmake
    lib/cmake/Zembrit/ZembritConfigVersion.cmake)
if [[ $with_app == ON ]]; then
    expected+=(bin/zembrit share/applications/zembrit.desktop)
    for size in 16 32 48 64 128 256; do
        expected+=("share/icons/hicolor/${size}x${size}/apps/zembrit.png")
    done
fi
for file in "${expected[@]}"; do
    [[ -e $prefix/$file ]] || { echo "not installed: $file" >&2; exit 1; }
done
pc_file=$(find "$prefix" -name zembrit-profile.pc)
[[ -n $pc_file ]] || { echo "not installed: zembrit-profile.pc" >&2; exit 1; }
[[ $("$prefix/bin/zembrit-profile" --version) == 1.0.0.1 ]]

expect_record() {
    local output
    output=$("$1" "$scratch/$2.xml")
    [[ $output == "tastes like chicken" ]] || { echo "$1 printed '$output'" >&2; exit 1; }
}

cmake -S "$consumer" -B "$scratch/cmake-build" -G "$generator" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$cxxflags" >/dev/null
cmake --build "$scratch/cmake-build" >/dev/null
expect_record "$scratch/cmake-build/consumer" cmake

# shellcheck disable=SC2046,SC2086 # pkg-config's output is a list of flags
"$cxx" -std=c++20 $cxxflags "$consumer/main.cpp" -o "$scratch/pc-consumer" \
    $(PKG_CONFIG_PATH="$(dirname "$pc_file")" pkg-config --cflags --libs zembrit-profile)
expect_record "$scratch/pc-consumer" pkg-config
echo "installed tree builds and runs both consumers"
