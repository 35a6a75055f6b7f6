#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a temporary prefix, moves the prefix elsewhere, and
# builds and runs the consumer docs/library.md shows against it four times: as
# a CMake project with find_package(Zembrit) and with the flags pkg-config
# gives, each against the shared and the static library; and its Settings
# example with pkg-config's flags against both. None names a C++
# standard: what the library asks for has to be enough.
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

expected=(bin/zembrit-profile share/man/man1/zembrit-profile.1.gz include/zembrit/profile/Profile.h
    "$libdir/libzembrit-profile.so.1" "$libdir/libzembrit-profile.so" "$libdir/libzembrit-profile.a"
    "$libdir/cmake/Zembrit/ZembritConfig.cmake" "$libdir/cmake/Zembrit/ZembritConfigVersion.cmake"
    "$libdir/pkgconfig/zembrit-profile.pc" "$libdir/pkgconfig/zembrit-profile-static.pc")
if [[ $with_app == ON ]]; then
    expected+=(bin/zembrit share/man/man1/zembrit.1.gz share/applications/zembrit.desktop)
    for size in 16 32 48 64 128 256; do
        expected+=("share/icons/hicolor/${size}x${size}/apps/zembrit.png")
    done
fi
for file in "${expected[@]}"; do
    [[ -e $prefix/$file ]] || { echo "not installed: $file" >&2; exit 1; }
done
soname=$(readelf -d "$prefix/$libdir/libzembrit-profile.so" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[[ $soname == libzembrit-profile.so.1 ]] || { echo "the shared library's SONAME is '$soname'" >&2; exit 1; }
# The application links the shared library and finds it in the moved tree.
if [[ $with_app == ON ]] && ! ldd "$prefix/bin/zembrit" | grep "libzembrit-profile.so.1 => $prefix/" >/dev/null; then
    echo "the installed zembrit does not find the installed shared library:" >&2
    ldd "$prefix/bin/zembrit" >&2
    exit 1
fi

# The installed headers stand on their own: each compiles with nothing but the
# installed tree, in both spellings, so none includes a header left out, and
# the engine behind CProfile is not among them.
includes=$prefix/include/zembrit
[[ ! -e $includes/profile/detail ]] || { echo "profile/detail is installed" >&2; exit 1; }
export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig
# shellcheck disable=SC2046,SC2086 # pkg-config's output is a list of flags
while IFS= read -r header; do
    header=${header#"$includes/"}
    for spelling in "\"$header\"" "<zembrit/$header>"; do
        echo "#include $spelling" >"$scratch/header.cpp"
        quiet "$cxx" $cxxflags -fsyntax-only "$scratch/header.cpp" $(pkg-config --cflags zembrit-profile) ||
            { echo "#include $spelling from the installed tree fails" >&2; exit 1; }
    done
done < <(find "$includes" -name '*.h')

tool=$prefix/bin/zembrit-profile
[[ $("$tool" --version) == "zembrit-profile 1.0.0.1" ]]

# expect_program PROGRAM NAME LINKED: the program sets the record in NAME.xml,
# prints it, and the file holds it afterwards; it needs the shared library
# exactly when LINKED is "shared".
expect_program() {
    local output needs=no wanted=no
    output=$("$1" "$scratch/$2.xml")
    [[ $output == "tastes like chicken" ]] || { echo "$2 printed '$output'" >&2; exit 1; }
    output=$("$tool" get "$scratch/$2.xml" General Seagull)
    [[ $output == "tastes like chicken" ]] || { echo "$2.xml holds '$output'" >&2; exit 1; }
    readelf -d "$1" | grep 'NEEDED.*\[libzembrit-profile\.so\.1\]' >/dev/null && needs=yes
    [[ $3 == shared ]] && wanted=yes
    [[ $needs == "$wanted" ]] || { echo "$2 links the wrong library (needs the shared one: $needs)" >&2; exit 1; }
}

for linked in shared static; do
    static=OFF
    [[ $linked == static ]] && static=ON
    quiet cmake -S "$scratch/consumer" -B "$scratch/cmake-$linked" -G "$generator" \
        -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$cxxflags" \
        -DAPP_STATIC=$static
    quiet cmake --build "$scratch/cmake-$linked"
    expect_program "$scratch/cmake-$linked/app" "cmake-$linked" $linked
done

# shellcheck disable=SC2046,SC2086 # pkg-config's output is a list of flags
"$cxx" $cxxflags "$scratch/consumer/main.cpp" -o "$scratch/pc-shared" $(pkg-config --cflags --libs zembrit-profile)
LD_LIBRARY_PATH=$prefix/$libdir expect_program "$scratch/pc-shared" pkg-config-shared shared
# shellcheck disable=SC2046,SC2086 # pkg-config's output is a list of flags
"$cxx" $cxxflags "$scratch/consumer/main.cpp" -o "$scratch/pc-static" $(pkg-config --cflags --libs zembrit-profile-static)
expect_program "$scratch/pc-static" pkg-config-static static
# The Settings example, with the flags pkg-config gives, against both libraries.
for package in zembrit-profile zembrit-profile-static; do
    # shellcheck disable=SC2046,SC2086 # pkg-config's output is a list of flags
    "$cxx" $cxxflags "$scratch/consumer/settings.cpp" -o "$scratch/$package-settings" $(pkg-config --cflags --libs $package)
    LD_LIBRARY_PATH=$prefix/$libdir "$(dirname "$0")/../profile/settings-example-test.sh" "$scratch/$package-settings"
done

# The hello-world against the shared library stays small (sanitizers inflate it).
if [[ -z $cxxflags ]]; then
    size=$(stat -c %s "$scratch/cmake-shared/app")
    ((size < 100 * 1024)) || { echo "the consumer linked against the shared library is $size bytes" >&2; exit 1; }
fi
echo "installed tree builds and runs the consumer, shared and static, with CMake and pkg-config"
