# The Debian package, made by CPack's DEB generator (scripts/package.sh runs it on a
# Release build): pictarn_VERSION_ARCH.deb with the files of cmake/install.cmake under
# /usr, its library dependencies computed by dpkg-shlibdeps, and the changelog and the
# copyright in /usr/share/doc/pictarn as a Debian package has them.
# Included from cmake/install.cmake.

set(PICTARN_MAINTAINER "Pictarn developers <pictarn@example.org>" CACHE STRING
    "The maintainer named in the Debian package")

# The changelog (Debian's format; its newest entry must be this version), compressed as
# documentation in a package is.
set(PICTARN_CHANGELOG ${PROJECT_SOURCE_DIR}/packaging/changelog)
file(STRINGS ${PICTARN_CHANGELOG} PICTARN_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT PICTARN_CHANGELOG_TOP MATCHES "^pictarn \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog: its newest entry is not version ${PROJECT_VERSION}: "
                      "${PICTARN_CHANGELOG_TOP}")
endif()
find_program(GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=${GZIP} "-DARGS=-9;-n" -DIN=${PICTARN_CHANGELOG}
          -DOUT=${CMAKE_BINARY_DIR}/changelog.gz -P ${CMAKE_CURRENT_LIST_DIR}/filter.cmake
  DEPENDS ${PICTARN_CHANGELOG} ${CMAKE_CURRENT_LIST_DIR}/filter.cmake
  COMMENT "changelog.gz"
  VERBATIM)
add_custom_target(pictarn_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz ${PROJECT_SOURCE_DIR}/packaging/copyright
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pictarn)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${PICTARN_MAINTAINER}")
set(CPACK_PACKAGE_VENDOR "The Pictarn developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for the shape of the mouse pointer")
set(CPACK_PACKAGE_DESCRIPTION
  "Pictarn paints a 16 x 16 picture in 16 colours on a magnified grid, shows it at
actual size and turns it into the live mouse pointer. Pictures are saved and
opened as .icn icon files, which the desktop shows as thumbnails.

The package holds the editor in a window (pictarn), the companion program that
converts icon files to and from PNG and into X11 and Windows pointer files
(pictarn-icon), and the editor on a scripted host for testing (pictarn-replay).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Folders in the package as Debian has them, whatever the builder's umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
