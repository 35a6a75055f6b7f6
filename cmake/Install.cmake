# SPDX-License-Identifier: MIT
# Installation and packages: the profile library, shared and static, with its
# headers, a CMake package (find_package(Zembrit) gives Zembrit::profile and
# Zembrit::profile_static) and pkg-config files for other projects; the
# programs with their manual pages, the desktop entry and icons; CPack turns
# the same rules into Debian packages.
option(ZEMBRIT_INSTALL "Generate the install rules" ${PROJECT_IS_TOP_LEVEL})
if(NOT ZEMBRIT_INSTALL)
    return()
endif()

include(GNUInstallDirs)
# The libraries go to the multiarch directory where the platform has one, as
# Debian's own do, whatever the prefix (GNUInstallDirs gives it to /usr only):
# one layout for installs and packages.
set(zembrit_lib_dir ${CMAKE_INSTALL_LIBDIR})
if(CMAKE_LIBRARY_ARCHITECTURE AND zembrit_lib_dir STREQUAL "lib")
    set(zembrit_lib_dir lib/${CMAKE_LIBRARY_ARCHITECTURE})
endif()
include(CMakePackageConfigHelpers)

# The headers' folder: the library targets give a consumer it and its parent
# (their INSTALL_INTERFACE include directories).
set(zembrit_include_dir include/zembrit)
set(zembrit_cmake_dir ${zembrit_lib_dir}/cmake/Zembrit)
set(zembrit_pkgconfig_dir ${zembrit_lib_dir}/pkgconfig)

# --- Library: the shared library (component Library), the archive, the link
# to the shared library and the headers (component Development) -------------
install(TARGETS zembrit_profile_shared zembrit_profile
    EXPORT ZembritTargets
    LIBRARY DESTINATION ${zembrit_lib_dir} COMPONENT Library NAMELINK_COMPONENT Development
    ARCHIVE DESTINATION ${zembrit_lib_dir} COMPONENT Development)
# The public headers, as profile/ and platform/CMakeLists.txt list them.
install(TARGETS zembrit_platform zembrit_profile_objects
    FILE_SET HEADERS DESTINATION ${zembrit_include_dir} COMPONENT Development)
install(FILES ${PROJECT_BINARY_DIR}/include/zembrit/Settings.h
    DESTINATION ${zembrit_include_dir} COMPONENT Development)
# A stripped install (the packages) takes the archive's debug information out,
# as Debian's own packages do, and keeps the symbols a link needs.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND ${CMAKE_STRIP} --strip-debug --remove-section=.comment
            --remove-section=.note --enable-deterministic-archives
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${zembrit_lib_dir}/libzembrit-profile.a\"
            COMMAND_ERROR_IS_FATAL ANY)
    endif()" COMPONENT Development)

install(EXPORT ZembritTargets
    NAMESPACE Zembrit::
    DESTINATION ${zembrit_cmake_dir} COMPONENT Development)
configure_package_config_file(
    ${CMAKE_CURRENT_LIST_DIR}/ZembritConfig.cmake.in
    ${PROJECT_BINARY_DIR}/ZembritConfig.cmake
    INSTALL_DESTINATION ${zembrit_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/ZembritConfigVersion.cmake
    VERSION ${PROJECT_VERSION}
    COMPATIBILITY SameMajorVersion)
install(FILES
    ${PROJECT_BINARY_DIR}/ZembritConfig.cmake
    ${PROJECT_BINARY_DIR}/ZembritConfigVersion.cmake
    DESTINATION ${zembrit_cmake_dir} COMPONENT Development)

# The .pc file finds its prefix from where it lies, so the tree can be moved.
file(RELATIVE_PATH zembrit_pc_to_prefix
    /prefix/${zembrit_pkgconfig_dir} /prefix)
string(REGEX REPLACE "/$" "" zembrit_pc_to_prefix "${zembrit_pc_to_prefix}")
# The headers need C++20; a compiler whose default is older gets the flag.
set(zembrit_pc_standard_flag "")
if(CMAKE_CXX_STANDARD_COMPUTED_DEFAULT STREQUAL "98" OR CMAKE_CXX_STANDARD_COMPUTED_DEFAULT LESS 20)
    set(zembrit_pc_standard_flag "${CMAKE_CXX20_STANDARD_COMPILE_OPTION} ")
endif()
# zembrit-profile links the shared library; zembrit-profile-static the archive,
# with libxml2, which it leaves to the program to link.
set(zembrit_pc_name zembrit-profile)
set(zembrit_pc_kind "shared library")
set(zembrit_pc_requires "")
set(zembrit_pc_libs "-L\${libdir} -lzembrit-profile")
configure_file(${CMAKE_CURRENT_LIST_DIR}/zembrit-profile.pc.in
    ${PROJECT_BINARY_DIR}/zembrit-profile.pc @ONLY)
set(zembrit_pc_name zembrit-profile-static)
set(zembrit_pc_kind "static library")
set(zembrit_pc_requires "Requires: libxml-2.0")
set(zembrit_pc_libs "\${libdir}/libzembrit-profile.a")
configure_file(${CMAKE_CURRENT_LIST_DIR}/zembrit-profile.pc.in
    ${PROJECT_BINARY_DIR}/zembrit-profile-static.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/zembrit-profile.pc ${PROJECT_BINARY_DIR}/zembrit-profile-static.pc
    DESTINATION ${zembrit_pkgconfig_dir} COMPONENT Development)

# --- Programs (component Runtime) ------------------------------------------
# zembrit_compress(FILE) replaces FILE with FILE.gz, as Debian policy asks of
# manual pages and changelogs; without a name or time inside, so that two
# builds make the same packages.
find_program(GZIP gzip REQUIRED)
function(zembrit_compress file)
    execute_process(COMMAND ${GZIP} -9nf ${file} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# Each program's manual page.
function(zembrit_install_manual_page page)
    configure_file(${PROJECT_SOURCE_DIR}/docs/man/${page} ${PROJECT_BINARY_DIR}/man/${page} COPYONLY)
    zembrit_compress(${PROJECT_BINARY_DIR}/man/${page})
    install(FILES ${PROJECT_BINARY_DIR}/man/${page}.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT Runtime)
endfunction()

if(TARGET zembrit-profile)
    install(TARGETS zembrit-profile RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
    zembrit_install_manual_page(zembrit-profile.1)
endif()
if(TARGET zembrit)
    # The application links the shared library, found beside the programs'
    # folder wherever the tree is installed or moved to.
    set_target_properties(zembrit PROPERTIES INSTALL_RPATH "$ORIGIN/../${zembrit_lib_dir}")
    install(TARGETS zembrit RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
    zembrit_install_manual_page(zembrit.1)
    if(EXISTS ${PROJECT_SOURCE_DIR}/res/zembrit.desktop)
        install(FILES ${PROJECT_SOURCE_DIR}/res/zembrit.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT Runtime)
    endif()
    foreach(size 16 32 48 64 128 256)
        set(icon ${PROJECT_SOURCE_DIR}/res/icons/zembrit-${size}.png)
        if(EXISTS ${icon})
            install(FILES ${icon} RENAME zembrit.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
                COMPONENT Runtime)
        endif()
    endforeach()
endif()

# --- Debian packages -------------------------------------------------------
# zembrit (the programs), libzembrit-profile1 (the shared library) and
# libzembrit-profile-dev (what building against it needs). A parent project
# does its own packaging.
if(NOT PROJECT_IS_TOP_LEVEL)
    return()
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zembrit)
set(CPACK_PACKAGE_VENDOR Zembrit)
set(CPACK_PACKAGE_CONTACT "Zembrit developers <developers@zembrit.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The Debian revision: the packaging's own, so the changelog is changelog.Debian.gz.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(zembrit_deb_version ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Application settings kept in a small XML file")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Runtime Library Development)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The programs and the shared library without their debug symbols, the
# archive without its debug information (above); no package carries them.
set(CPACK_STRIP_FILES ON)

set(zembrit_library_package libzembrit-profile${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME zembrit)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION utils)
# dpkg-shlibdeps finds the shared library in the build tree, where no package
# tells what to depend on; the dependency is the one its shlibs file gives.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/profile)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "${zembrit_library_package} (>= ${zembrit_deb_version})")
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "Zembrit profile tool and demonstration application
zembrit-profile reads and changes Zembrit profiles, application settings
kept in a small XML file, from scripts and the shell. zembrit is a small
desktop application that demonstrates the profile store.")

set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME ${zembrit_library_package})
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
# The shlibs file: a program built against this version needs at least it.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# ldconfig runs through Debian's trigger, not through CPack's maintainer scripts.
set(CPACK_ZEMBRIT_LIBRARY_PACKAGE ${zembrit_library_package})
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian/ldconfig-trigger.cmake)
set(CPACK_COMPONENT_LIBRARY_DESCRIPTION "Zembrit profile store library
The profile store keeps an application's settings as ordered (section,
key, value) records in a small XML file. This package holds the shared
library.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libzembrit-profile-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
# The archive leaves linking libxml2 to the program, found through CMake's
# FindLibXml2 or pkg-config.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS
    "${zembrit_library_package} (= ${zembrit_deb_version}), libxml2-dev, pkg-config")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "Zembrit profile store library, development files
The profile store keeps an application's settings as ordered (section,
key, value) records in a small XML file. This package holds its headers,
the link to the shared library, the static library, the CMake package and
the pkg-config files.")

# Each package's copyright file, in Debian's machine-readable form, with the
# holder and the licence text of LICENSE, and its Debian changelog.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE zembrit_license)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)\n\n(.*)" zembrit_license "${zembrit_license}")
set(zembrit_copyright ${CMAKE_MATCH_1})
string(STRIP "${CMAKE_MATCH_2}" zembrit_license_text)
string(REPLACE "\n\n" "\n.\n" zembrit_license_text "${zembrit_license_text}")
string(REPLACE "\n" "\n " zembrit_license_text " ${zembrit_license_text}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/copyright.in
    ${PROJECT_BINARY_DIR}/debian/copyright @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in
    ${PROJECT_BINARY_DIR}/debian/changelog.Debian @ONLY)
zembrit_compress(${PROJECT_BINARY_DIR}/debian/changelog.Debian)
foreach(component Runtime Library Development)
    string(TOUPPER ${component} upper)
    install(FILES ${PROJECT_BINARY_DIR}/debian/copyright
        ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_DEBIAN_${upper}_PACKAGE_NAME}
        COMPONENT ${component})
endforeach()
include(CPack)
