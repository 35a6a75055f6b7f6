#!/usr/bin/env bash
# CPack makes the two Debian packages, each with its own files and
# dependencies, stripped programs, the libraries in the multiarch directory,
# and the copyright and changelog Debian asks for; lintian, where it is
# installed, finds no error in them.
# Usage: package-test.sh BUILD_DIR
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$scratch" >/dev/null
runtime=$(echo "$scratch"/zembrit_*.deb)
development=$(echo "$scratch"/libzembrit-dev_*.deb)
libdir=lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)

has() {
    dpkg-deb -c "$1" | awk '{print $6}' | grep -qx "./usr/$2" || { echo "$1 lacks $2" >&2; exit 1; }
}
has "$runtime" bin/zembrit-profile
for file in include/zembrit/profile/Profile.h $libdir/cmake/Zembrit/ZembritConfig.cmake \
    $libdir/pkgconfig/zembrit-profile.pc $libdir/libzembrit_profile.a; do
    has "$development" "$file"
done
for package in "$runtime" "$development"; do
    name=$(dpkg-deb -f "$package" Package)
    has "$package" "share/doc/$name/copyright"
    has "$package" "share/doc/$name/changelog.Debian.gz"
    [[ $(dpkg-deb -f "$package" Version) == 1.0.0.1-1 ]] || { echo "$name: version $(dpkg-deb -f "$package" Version)" >&2; exit 1; }
done
runtime_version=$(dpkg-deb -f "$runtime" Version)
if dpkg-deb -c "$runtime" | grep -q '\.a$'; then
    echo "the program package holds a library archive" >&2
    exit 1
fi
dpkg-deb -f "$runtime" Depends | grep -q libxml2
dpkg-deb -f "$development" Depends | grep -q libxml2-dev

dpkg-deb -x "$runtime" "$scratch/runtime"
for program in "$scratch"/runtime/usr/bin/*; do
    if readelf -S "$program" | grep -Eq '\.(debug_info|symtab)'; then
        echo "$(basename "$program") is not stripped" >&2
        exit 1
    fi
done
# One version throughout: the tool's, the application's version block, and
# its About box, which shows the major and minor number.
version=$("$scratch/runtime/usr/bin/zembrit-profile" --version)
version=${version#zembrit-profile }
[[ $version == "${runtime_version%-*}" ]] || { echo "zembrit-profile --version says $version" >&2; exit 1; }
if [[ -e $scratch/runtime/usr/bin/zembrit ]]; then
    shown=$(strings "$scratch/runtime/usr/bin/zembrit")
    grep -qx "$version" <<<"$shown" || { echo "the application's version block is not $version" >&2; exit 1; }
    grep -qx "Zembrit Version ${version%.*.*}" <<<"$shown" ||
        { echo "the About box does not show version ${version%.*.*}" >&2; exit 1; }
fi

if command -v lintian >/dev/null; then
    # Warnings are listed in docs/packages.md; an error fails.
    lintian --fail-on error "$runtime" "$development"
fi
echo "packages hold what they should"
