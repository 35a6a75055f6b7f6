# SPDX-License-Identifier: MIT
# The hardening Debian builds its own packages with, as `dpkg-buildflags` gives
# it with DEB_BUILD_MAINT_OPTIONS=hardening=+all: checked string and memory
# calls, stack protectors, relocations read-only and bound at start-up, and
# position-independent executables. On for every target of a top-level build,
# so the tests run what the packages ship. Off under the sanitizers and the
# fuzzer, whose own checks the fortified calls would bypass, and in a parent
# project, which chooses its own flags.
if(PROJECT_IS_TOP_LEVEL AND NOT ZEMBRIT_SANITIZE AND NOT ZEMBRIT_FUZZ)
    set(zembrit_harden_default ON)
else()
    set(zembrit_harden_default OFF)
endif()
option(ZEMBRIT_HARDEN "Build with Debian's hardening flags" ${zembrit_harden_default})
if(NOT ZEMBRIT_HARDEN)
    return()
endif()

# The checked calls need an optimising build.
add_compile_options($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2>
    -fstack-protector-strong)
add_link_options(LINKER:-z,relro,-z,now)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported()
