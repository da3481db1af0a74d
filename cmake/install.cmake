# The deliverables as users take them up: versioned shared libraries that find
# each other wherever the tree is unpacked, the program, the copybooks, the
# headers for outside libraries, a pkg-config file and a CMake package, and a
# Debian package of all of it (cpack).
include(CMakePackageConfigHelpers)

# The names a program of one's own links, the same in the build tree and
# installed (find_package(kivpanels)).
add_library(kivpanels::kiv ALIAS kiv)
add_library(kivpanels::dm6local ALIAS dm6local)
add_library(kivpanels::dm6cl32 ALIAS dm6cl32_library)
add_library(kivpanels::win32 ALIAS win32)
set_target_properties(dm6cl32_library PROPERTIES EXPORT_NAME dm6cl32)

string(REGEX MATCH "^[0-9]+" dm6local_major ${DM6LOCAL_VERSION})
set_target_properties(kiv dm6cl32_library win32 PROPERTIES
  VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
set_target_properties(dm6local PROPERTIES VERSION ${DM6LOCAL_VERSION} SOVERSION ${dm6local_major})

# Installed, the libraries find one another beside themselves and the program
# finds them beside its bin/.
file(RELATIVE_PATH bin_to_lib /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_LIBDIR})
set_target_properties(kiv dm6local dm6cl32_library win32 PROPERTIES INSTALL_RPATH "$ORIGIN")
set_target_properties(dm6cl32 PROPERTIES INSTALL_RPATH "$ORIGIN/${bin_to_lib}")

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/kivpanels)
set(copybook_dir ${CMAKE_INSTALL_DATADIR}/kivpanels/copybooks)
set(header_dir ${CMAKE_INSTALL_INCLUDEDIR}/kivpanels)

install(TARGETS kiv dm6local dm6cl32_library win32 EXPORT kivpanels
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS dm6cl32 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
file(GLOB copybooks CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/copybooks/*.cpy)
install(FILES ${copybooks} DESTINATION ${copybook_dir})
install(FILES ${PROJECT_SOURCE_DIR}/examples/first_calls.cob ${PROJECT_SOURCE_DIR}/examples/order_entry.cob
        ${PROJECT_SOURCE_DIR}/examples/order_entry.keys
        ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Headers for outside libraries, under the same names as in the tree: the
# window system's platform interface (win32.h and what it includes) and the
# panel-request entry.
set(interface_headers win32/win32.h)
set(pending win32/win32.h)
while(pending)
  list(POP_FRONT pending header)
  file(STRINGS ${PROJECT_SOURCE_DIR}/${header} includes REGEX "^#include \"win32/")
  foreach(line ${includes})
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
    if(NOT included IN_LIST interface_headers)
      list(APPEND interface_headers ${included})
      list(APPEND pending ${included})
    endif()
  endforeach()
endwhile()
foreach(header ${interface_headers} client/panel_request.h)
  cmake_path(GET header PARENT_PATH folder)
  install(FILES ${PROJECT_SOURCE_DIR}/${header} DESTINATION ${header_dir}/${folder})
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/win32/win32.h)

# pkg-config: relative to where the file lies, so an unpacked tree works too.
file(RELATIVE_PATH pc_to_prefix /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" pc_to_prefix ${pc_to_prefix})
configure_file(${CMAKE_CURRENT_LIST_DIR}/kivpanels.pc.in ${PROJECT_BINARY_DIR}/kivpanels.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/kivpanels.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# find_package(kivpanels): the library targets and the cobc rule.
install(EXPORT kivpanels NAMESPACE kivpanels:: DESTINATION ${package_dir} FILE kivpanels-targets.cmake)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/kivpanels-config.cmake.in
  ${PROJECT_BINARY_DIR}/kivpanels-config.cmake INSTALL_DESTINATION ${package_dir}
  PATH_VARS copybook_dir)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/kivpanels-config-version.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/kivpanels-config.cmake ${PROJECT_BINARY_DIR}/kivpanels-config-version.cmake
        ${CMAKE_CURRENT_LIST_DIR}/KivCobol.cmake DESTINATION ${package_dir})

# The Debian package. Its version is the release of KIV's version text, which
# sorts before the final release ("1.6.73~beta").
string(REPLACE "${PROJECT_VERSION}." "${PROJECT_VERSION}~" package_version ${KIV_VERSION_TEXT})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kivpanels)
set(CPACK_PACKAGE_VERSION ${package_version})
set(CPACK_PACKAGE_CONTACT "KIV panels maintainers <kivpanels@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Panel system for COBOL application programs")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnucobol3")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
include(CPack)
