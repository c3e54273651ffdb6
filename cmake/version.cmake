# The programs' version and the place of their data, for every target. Included right after
# project(), before any target or subdirectory, so that all of them see the definitions.
#
#   PICTARN_VERSION        the project's version, which --version prints
#   PICTARN_DATA_FROM_BIN  the installed data folder (share/pictarn) relative to the folder
#                          of the installed programs (bin): a program finds its data from
#                          its own place, wherever the tree was installed or unpacked
include(GNUInstallDirs)

set(PICTARN_DATA_DIR "${CMAKE_INSTALL_DATADIR}/pictarn")
if(WIN32)
  # The Windows installer's layout (packaging/windows/installer.nsi): the programs in the
  # install folder, their data in its folder "data".
  set(PICTARN_DATA_FROM_BIN data)
else()
  file(RELATIVE_PATH PICTARN_DATA_FROM_BIN
    "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_DATADIR}/pictarn")
endif()
add_compile_definitions(
  PICTARN_VERSION="${PROJECT_VERSION}"
  PICTARN_DATA_FROM_BIN="${PICTARN_DATA_FROM_BIN}")

# The day of this version's release, for the AppStream metadata.
set(PICTARN_RELEASE_DATE 2026-12-22)
