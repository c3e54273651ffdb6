# Tests of pictarn-icon (tools/pictarn_icon.cmake defines the program and its library).
# The readers we did not write: libXcursor loads what pictarn-icon wrote, and the X
# server's own cursor is read back through XFixes.
find_package(PkgConfig REQUIRED)
pkg_check_modules(PICTARN_ICON_X REQUIRED IMPORTED_TARGET xcursor xfixes x11)

add_executable(pictarn_icon_test ${CMAKE_CURRENT_LIST_DIR}/pictarn_icon_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pictarn_icon_theme_test.cpp)
target_compile_definitions(pictarn_icon_test PRIVATE
  PICTARN_ICON_BIN="$<TARGET_FILE:pictarn-icon>"
  PICTARN_ROOT="${PROJECT_SOURCE_DIR}")
# forkpty lives in libutil on older C libraries.
target_link_libraries(pictarn_icon_test PRIVATE pictarn_icon_core PkgConfig::PICTARN_ICON_X GTest::gtest_main util)
add_dependencies(pictarn_icon_test pictarn-icon)
gtest_discover_tests(pictarn_icon_test DISCOVERY_TIMEOUT 60)
