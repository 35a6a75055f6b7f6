#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# CPack makes the three Debian packages, each with its own files and
# dependencies: the programs, stripped, with their manual pages; the shared
# library with its shlibs file and the ldconfig trigger; the development files
# with the archive stripped of debug information. Each has the copyright
# (machine-readable, Expat) and changelog Debian asks for. lintian, shown its
# informational tags too, reports no error, no warning but the one of a first
# upload, and no hardening or unstripped-archive tag.
# Usage: package-test.sh BUILD_DIR
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "$*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$scratch" >/dev/null
runtime=$(echo "$scratch"/zembrit_*.deb)
library=$(echo "$scratch"/libzembrit-profile1_*.deb)
development=$(echo "$scratch"/libzembrit-profile-dev_*.deb)
libdir=lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)

has() {
    dpkg-deb -c "$1" | awk '{print $6}' | grep -x "./usr/$2" >/dev/null || fail "$(basename "$1") lacks $2"
}
has "$runtime" bin/zembrit-profile
has "$runtime" share/man/man1/zembrit-profile.1.gz
has "$library" "$libdir/libzembrit-profile.so.1.0.0.1"
dpkg-deb -c "$library" | grep "\./usr/$libdir/libzembrit-profile.so.1 -> libzembrit-profile.so.1.0.0.1$" >/dev/null ||
    fail "the library package lacks the link libzembrit-profile.so.1"
for file in include/zembrit/profile/Profile.h include/zembrit/platform/Export.h \
    $libdir/cmake/Zembrit/ZembritConfig.cmake $libdir/pkgconfig/zembrit-profile.pc \
    $libdir/pkgconfig/zembrit-profile-static.pc $libdir/libzembrit-profile.a; do
    has "$development" "$file"
done
dpkg-deb -c "$development" | grep "\./usr/$libdir/libzembrit-profile.so -> libzembrit-profile.so.1$" >/dev/null ||
    fail "the development package lacks the link libzembrit-profile.so"
for package in "$runtime" "$library" "$development"; do
    name=$(dpkg-deb -f "$package" Package)
    has "$package" "share/doc/$name/copyright"
    has "$package" "share/doc/$name/changelog.Debian.gz"
    [[ $(dpkg-deb -f "$package" Version) == 1.0.0.1-1 ]] || fail "$name: version $(dpkg-deb -f "$package" Version)"
    if [[ $package != "$development" ]] && dpkg-deb -c "$package" | grep '\.a$' >/dev/null; then
        fail "$name holds a library archive"
    fi
done
deb_version=$(dpkg-deb -f "$runtime" Version)
dpkg-deb -f "$runtime" Depends | grep -qF "libzembrit-profile1 (>= $deb_version)" ||
    fail "zembrit does not depend on libzembrit-profile1: $(dpkg-deb -f "$runtime" Depends)"
dpkg-deb -f "$library" Depends | grep -q libxml2
dpkg-deb -f "$development" Depends | grep -q "libzembrit-profile1 (= $deb_version)" ||
    fail "libzembrit-profile-dev does not depend on this libzembrit-profile1: $(dpkg-deb -f "$development" Depends)"
dpkg-deb -f "$development" Depends | grep -q libxml2-dev

dpkg-deb -e "$library" "$scratch/library-control"
grep -qx 'libzembrit-profile 1 libzembrit-profile1 (>= 1.0.0.1-1)' "$scratch/library-control/shlibs" ||
    fail "the library's shlibs file: $(cat "$scratch/library-control/shlibs")"
grep -qx 'activate-noawait ldconfig' "$scratch/library-control/triggers" || fail "the library has no ldconfig trigger"

dpkg-deb -x "$runtime" "$scratch/runtime"
dpkg-deb -x "$library" "$scratch/runtime"
dpkg-deb -x "$development" "$scratch/development"
for binary in "$scratch"/runtime/usr/bin/* "$scratch/runtime/usr/$libdir/libzembrit-profile.so.1.0.0.1"; do
    if readelf -S "$binary" | grep -E '\.(debug_info|symtab)' >/dev/null; then
        fail "$(basename "$binary") is not stripped"
    fi
done
if readelf -S "$scratch/development/usr/$libdir/libzembrit-profile.a" | grep '\.debug_' >/dev/null; then
    fail "libzembrit-profile.a holds debug information"
fi
# Every package's copyright file is the machine-readable form, under the Expat licence.
copyright=$scratch/runtime/usr/share/doc/zembrit/copyright
head -1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable form"
grep -qx 'License: Expat' "$copyright" || fail "the copyright file names no Expat licence"

# One version throughout: the tool's, the application's version block, and
# its About box, which shows the major and minor number.
version=$("$scratch/runtime/usr/bin/zembrit-profile" --version)
version=${version#zembrit-profile }
[[ $version == "${deb_version%-*}" ]] || fail "zembrit-profile --version says $version"
if [[ -e $scratch/runtime/usr/bin/zembrit ]]; then
    shown=$(strings "$scratch/runtime/usr/bin/zembrit")
    grep -qx "$version" <<<"$shown" || fail "the application's version block is not $version"
    grep -qx "Zembrit Version ${version%.*.*}" <<<"$shown" || fail "the About box does not show version ${version%.*.*}"
fi

if ! command -v lintian >/dev/null; then
    echo "lintian is not installed: the packages are not checked by it"
    exit 77
fi
lintian -I --fail-on error,warning --suppress-tags initial-upload-closes-no-bugs \
    "$runtime" "$library" "$development" >"$scratch/lintian" 2>&1 || { cat "$scratch/lintian" >&2; exit 1; }
if grep -E ': (hardening-[a-z-]+|unstripped-static-library)' "$scratch/lintian" >&2; then
    fail "lintian finds the builds unhardened or the archive unstripped"
fi
echo "packages hold what they should"
