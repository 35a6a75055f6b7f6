# SPDX-License-Identifier: MIT
# Run by CPack after it has made the packages. For a package that holds a
# shared library, CPack writes postinst and postrm scripts that call ldconfig;
# Debian runs ldconfig through its trigger instead. The library's package is
# made again with the trigger in place of those scripts; its files and their
# md5sums stay as they are.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    get_filename_component(name ${package} NAME)
    if(NOT name MATCHES "^${CPACK_ZEMBRIT_LIBRARY_PACKAGE}_.*\\.deb$")
        continue()
    endif()
    set(tree ${package}.tree)
    file(REMOVE_RECURSE ${tree})
    execute_process(COMMAND dpkg-deb --raw-extract ${package} ${tree} COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE ${tree}/DEBIAN/postinst ${tree}/DEBIAN/postrm)
    file(WRITE ${tree}/DEBIAN/triggers "activate-noawait ldconfig\n")
    execute_process(COMMAND dpkg-deb --root-owner-group --build ${tree} ${package}
        OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE ${tree})
endforeach()
