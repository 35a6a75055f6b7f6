#!/usr/bin/env bash
# CPack makes the two Debian packages, each with its own files and dependencies.
# Usage: package-test.sh BUILD_DIR
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$scratch" >/dev/null
runtime=$(echo "$scratch"/zembrit_*.deb)
development=$(echo "$scratch"/libzembrit-dev_*.deb)

has() {
    dpkg-deb -c "$1" | awk '{print $6}' | grep -qx "./usr/$2" || { echo "$1 lacks $2" >&2; exit 1; }
}
has "$runtime" bin/zembrit-profile
for file in include/zembrit/profile/Profile.h lib/cmake/Zembrit/ZembritConfig.cmake \
    lib/pkgconfig/zembrit-profile.pc lib/libzembrit_profile.a; do
    has "$development" "$file"
done
if dpkg-deb -c "$runtime" | grep -q '\.a$'; then
    echo "the program package holds a library archive" >&2
    exit 1
fi
[[ $(dpkg-deb -f "$runtime" Version) == 1.0.0.1 ]]
dpkg-deb -f "$runtime" Depends | grep -q libxml2
dpkg-deb -f "$development" Depends | grep -q libxml2-dev
echo "packages hold what they should"
