# Installation and packages: the profile library with its headers, a CMake
# package (find_package(Zembrit) gives Zembrit::profile) and a pkg-config file
# for other projects; the programs with the desktop entry and icons; CPack
# turns the same rules into Debian packages.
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

# Matches the INSTALL_INTERFACE include directory of the library targets.
set(zembrit_include_dir include/zembrit)
set(zembrit_cmake_dir ${zembrit_lib_dir}/cmake/Zembrit)
set(zembrit_pkgconfig_dir ${zembrit_lib_dir}/pkgconfig)

# --- Library (component Development) ---------------------------------------
set_target_properties(zembrit_platform PROPERTIES EXPORT_NAME platform)
install(TARGETS zembrit_profile zembrit_platform
    EXPORT ZembritTargets
    ARCHIVE DESTINATION ${zembrit_lib_dir} COMPONENT Development
    # The public headers, as profile/ and platform/CMakeLists.txt list them.
    FILE_SET HEADERS DESTINATION ${zembrit_include_dir} COMPONENT Development)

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
configure_file(${CMAKE_CURRENT_LIST_DIR}/zembrit-profile.pc.in
    ${PROJECT_BINARY_DIR}/zembrit-profile.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/zembrit-profile.pc
    DESTINATION ${zembrit_pkgconfig_dir} COMPONENT Development)

# --- Programs (component Runtime) ------------------------------------------
if(TARGET zembrit-profile)
    install(TARGETS zembrit-profile RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
endif()
if(TARGET zembrit)
    install(TARGETS zembrit RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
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

# --- Debian packages: zembrit (programs) and libzembrit-dev (library) -------
# A parent project does its own packaging.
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
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Application settings kept in an XML file beside the executable")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Runtime Development)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The programs without their debug symbols, which no package carries.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME zembrit)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libzembrit-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
# The static libraries leave linking libxml2 to the consumer, found through
# CMake's FindLibXml2 or pkg-config.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libxml2-dev, pkg-config")
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "Zembrit profile tool and demonstration application
zembrit-profile reads and changes Zembrit profiles, application settings
kept in a small XML file, from scripts and the shell. zembrit is a small
desktop application that demonstrates the profile store.")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "Zembrit profile store library, development files
The profile store keeps an application's settings as ordered (section,
key, value) records in a small XML file. This package holds its static
libraries, headers, CMake package and pkg-config file.")

# Each package's copyright and Debian changelog, compressed as Debian policy asks.
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in
    ${PROJECT_BINARY_DIR}/debian/changelog.Debian @ONLY)
find_program(GZIP gzip REQUIRED)
execute_process(COMMAND ${GZIP} -9nf ${PROJECT_BINARY_DIR}/debian/changelog.Debian
    COMMAND_ERROR_IS_FATAL ANY)
set(zembrit_package_docs ${CMAKE_CURRENT_LIST_DIR}/debian/copyright
    ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz)
install(FILES ${zembrit_package_docs}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zembrit COMPONENT Runtime)
install(FILES ${zembrit_package_docs}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/libzembrit-dev COMPONENT Development)
include(CPack)
