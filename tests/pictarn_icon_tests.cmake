# Tests of pictarn-icon (src/pointers/ holds the program and its library).
# The readers we did not write: libXcursor loads what pictarn-icon wrote, and the X
# server's own cursor is read back through XFixes.
find_package(PkgConfig REQUIRED)
pkg_check_modules(PICTARN_ICON_X REQUIRED IMPORTED_TARGET xcursor xfixes x11)

set(PICTARN_ICON_TEST_SOURCES pictarn_icon_test.cpp pictarn_icon_theme_test.cpp pictarn_icon_anim_test.cpp
  pictarn_icon_import_test.cpp pictarn_icon_import_theme_test.cpp pictarn_icon_theme_file_test.cpp
  pictarn_own_theme_test.cpp)
list(TRANSFORM PICTARN_ICON_TEST_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
add_executable(pictarn_icon_test ${PICTARN_ICON_TEST_SOURCES})
target_compile_definitions(pictarn_icon_test PRIVATE
  PICTARN_ICON_BIN="$<TARGET_FILE:pictarn-icon>"
  PICTARN_ROOT="${PROJECT_SOURCE_DIR}"
  PICTARN_SAMPLES="${CMAKE_BINARY_DIR}/samples"
  PICTARN_THEME_SAMPLES="${CMAKE_BINARY_DIR}/samples/theme")
# forkpty lives in libutil on older C libraries.
target_link_libraries(pictarn_icon_test PRIVATE pictarn_pointers PkgConfig::PICTARN_ICON_X GTest::gtest_main util)
add_dependencies(pictarn_icon_test pictarn-icon pictarn_data)
gtest_discover_tests(pictarn_icon_test DISCOVERY_TIMEOUT 60)

# pictarn-icon from-png on hostile PNG files built byte by byte (zlib for their streams),
# with the peak memory of each run, measured by a small launcher built without the
# sanitizers (tests/peak_of.cpp says why).
find_package(ZLIB REQUIRED)
add_executable(peak_of ${CMAKE_CURRENT_LIST_DIR}/peak_of.cpp)
target_compile_options(peak_of PRIVATE -fno-sanitize=all)
target_link_options(peak_of PRIVATE -fno-sanitize=all)
add_executable(pictarn_icon_png_test ${CMAKE_CURRENT_LIST_DIR}/pictarn_icon_png_test.cpp)
target_compile_definitions(pictarn_icon_png_test PRIVATE
  PICTARN_ICON_BIN="$<TARGET_FILE:pictarn-icon>"
  PEAK_OF_BIN="$<TARGET_FILE:peak_of>")
target_link_libraries(pictarn_icon_png_test PRIVATE ZLIB::ZLIB GTest::gtest_main)
add_dependencies(pictarn_icon_png_test pictarn-icon peak_of)
gtest_discover_tests(pictarn_icon_png_test DISCOVERY_TIMEOUT 60)

# pictarn-icon's pointer readers on hostile files built from good ones, measured the same way.
add_executable(pictarn_icon_hostile_test ${CMAKE_CURRENT_LIST_DIR}/pictarn_icon_hostile_test.cpp)
target_compile_definitions(pictarn_icon_hostile_test PRIVATE
  PICTARN_ICON_BIN="$<TARGET_FILE:pictarn-icon>"
  PEAK_OF_BIN="$<TARGET_FILE:peak_of>")
target_link_libraries(pictarn_icon_hostile_test PRIVATE pictarn_pointers ZLIB::ZLIB GTest::gtest_main)
add_dependencies(pictarn_icon_hostile_test pictarn-icon peak_of)
gtest_discover_tests(pictarn_icon_hostile_test DISCOVERY_TIMEOUT 60)
