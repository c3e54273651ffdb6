# pictarn-icon, the command-line companion that converts icon files. Included from the
# top-level CMakeLists.txt; paths are taken from this file's own place in the tree so that
# it can be included from any project.

set(PICTARN_ICON_ROOT "${CMAKE_CURRENT_LIST_DIR}/..")

find_package(PNG REQUIRED)
if(WIN32)
  # No libXcursor there: X cursor files come from our writer with the same calls.
  include(${PICTARN_ICON_ROOT}/tools/xcursor_writer/xcursor_writer.cmake)
  set(PICTARN_ICON_XCURSOR pictarn_xcursor_writer)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(XCURSOR REQUIRED IMPORTED_TARGET xcursor)
  set(PICTARN_ICON_XCURSOR PkgConfig::XCURSOR)
endif()

# The icon record reader/writer and the binary file layer: the project's library when it
# has one, else built here from the same sources.
if(TARGET pictarn_files)
  set(PICTARN_ICON_FILES pictarn_files)
else()
  add_library(pictarn_icon_files STATIC
    ${PICTARN_ICON_ROOT}/src/files/icon_record.cpp
    ${PICTARN_ICON_ROOT}/src/platform/binfile.cpp)
  target_include_directories(pictarn_icon_files PUBLIC
    ${PICTARN_ICON_ROOT}/src/files
    ${PICTARN_ICON_ROOT}/src/platform)
  target_compile_features(pictarn_icon_files PUBLIC cxx_std_20)
  set(PICTARN_ICON_FILES pictarn_icon_files)
endif()

# The format-building code, as a library the tests call too.
add_library(pictarn_icon_core STATIC
  ${PICTARN_ICON_ROOT}/tools/pictarn_icon/pictures.cpp
  ${PICTARN_ICON_ROOT}/tools/pictarn_icon/png_io.cpp
  ${PICTARN_ICON_ROOT}/tools/pictarn_icon/outputs.cpp)
target_include_directories(pictarn_icon_core PUBLIC
  ${PICTARN_ICON_ROOT}/tools
  ${PICTARN_ICON_ROOT}/tools/pictarn_icon
  ${PICTARN_ICON_ROOT}/src/files
  ${PICTARN_ICON_ROOT}/src/platform)
target_compile_features(pictarn_icon_core PUBLIC cxx_std_20)
target_compile_options(pictarn_icon_core PRIVATE -Wall -Wextra)
target_link_libraries(pictarn_icon_core PUBLIC ${PICTARN_ICON_FILES} PNG::PNG ${PICTARN_ICON_XCURSOR})

add_executable(pictarn-icon ${PICTARN_ICON_ROOT}/tools/pictarn_icon.cpp)
target_compile_options(pictarn-icon PRIVATE -Wall -Wextra)
target_link_libraries(pictarn-icon PRIVATE pictarn_icon_core)
