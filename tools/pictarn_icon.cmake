# pictarn-icon, the command-line companion that converts icon files. Included from
# tools/CMakeLists.txt.

find_package(PNG REQUIRED)
find_package(ZLIB REQUIRED)

# The format-building code, as a library the tests call too. Everything but outputs.cpp
# builds bytes in memory with the C++ library, libpng and zlib alone.
add_library(pictarn_icon_core STATIC
  pictarn_icon/pictures.cpp
  pictarn_icon/cursors.cpp
  pictarn_icon/theme.cpp
  pictarn_icon/zip.cpp
  pictarn_icon/png_io.cpp
  pictarn_icon/outputs.cpp)
target_include_directories(pictarn_icon_core PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(pictarn_icon_core PUBLIC pictarn_records PNG::PNG ZLIB::ZLIB)

add_executable(pictarn-icon pictarn_icon.cpp)
target_link_libraries(pictarn-icon PRIVATE pictarn_icon_core)
