#!/usr/bin/env bash
# Installs the build into a temporary prefix, moves the prefix elsewhere, and
# builds and runs the consumer docs/library.md shows against it twice: as a CMake project
# with find_package(Zembrit), and with the flags pkg-config gives. Neither
# names a C++ standard: what the library asks for has to be enough.
# Usage: install-test.sh BUILD_DIR DOC CXX CXX_FLAGS GENERATOR WITH_APP
set -euo pipefail
build=$1 doc=$2 cxx=$3 cxxflags=$4 generator=$5 with_app=$6
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# quiet COMMAND...: runs it, showing its output only when it fails.
quiet() { "$@" >"$scratch/log" 2>&1 || { cat "$scratch/log" >&2; return 1; }; }

"$(dirname "$0")/doc-consumer.sh" "$doc" "$scratch/consumer"
quiet cmake --install "$build" --prefix "$scratch/staged"
# Nothing may point back at where it was installed.
mv "$scratch/staged" "$scratch/prefix"
prefix=$scratch/prefix
libdir=lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)

expected=(bin/zembrit-profile include/zembrit/profile/Profile.h "$libdir/libzembrit_profile.a"
    "$libdir/cmake/Zembrit/ZembritConfig.cmake" "$libdir/cmake/Zembrit/ZembritConfigVersion.cmake"
    "$libdir/pkgconfig/zembrit-profile.pc")
if [[ $with_app == ON ]]; then
    expected+=(bin/zembrit share/applications/zembrit.desktop)
    for size in 16 32 48 64 128 256; do
        expected+=("share/icons/hicolor/${size}x${size}/apps/zembrit.png")
    done
fi
for file in "${expected[@]}"; do
    [[ -e $prefix/$file ]] || { echo "not installed: $file" >&2; exit 1; }
done

# The installed headers stand on their own: each compiles with nothing but the
# installed tree, so none includes a header left out, and the engine behind
# CProfile is not among them.
includes=$prefix/include/zembrit
[[ ! -e $includes/profile/detail ]] || { echo "profile/detail is installed" >&2; exit 1; }
# shellcheck disable=SC2046,SC2086 # pkg-config's output is a list of flags
while IFS= read -r header; do
    echo "#include \"${header#"$includes/"}\"" >"$scratch/header.cpp"
    quiet "$cxx" $cxxflags -fsyntax-only "$scratch/header.cpp" \
        $(PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig" pkg-config --cflags zembrit-profile) ||
        { echo "the installed ${header#"$includes/"} needs a header that is not installed" >&2; exit 1; }
done < <(find "$includes" -name '*.h')

tool=$prefix/bin/zembrit-profile
[[ $("$tool" --version) == "zembrit-profile 1.0.0.1" ]]

# expect_record PROGRAM NAME: the program sets the record in NAME.xml, prints
# it, and the file holds it afterwards.
expect_record() {
    local output
    output=$("$1" "$scratch/$2.xml")
    [[ $output == "tastes like chicken" ]] || { echo "$1 printed '$output'" >&2; exit 1; }
    output=$("$tool" get "$scratch/$2.xml" General Seagull)
    [[ $output == "tastes like chicken" ]] || { echo "$2.xml holds '$output'" >&2; exit 1; }
}

quiet cmake -S "$scratch/consumer" -B "$scratch/cmake-build" -G "$generator" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$cxxflags"
quiet cmake --build "$scratch/cmake-build"
expect_record "$scratch/cmake-build/app" cmake

# shellcheck disable=SC2046,SC2086 # pkg-config's output is a list of flags
"$cxx" $cxxflags "$scratch/consumer/main.cpp" -o "$scratch/pc-app" \
    $(PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig" pkg-config --cflags --libs zembrit-profile)
expect_record "$scratch/pc-app" pkg-config
echo "installed tree builds and runs both consumers"
