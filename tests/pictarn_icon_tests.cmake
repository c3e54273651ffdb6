# Tests of pictarn-icon (tools/pictarn_icon.cmake defines the program and its library).
add_executable(pictarn_icon_test ${CMAKE_CURRENT_LIST_DIR}/pictarn_icon_test.cpp)
target_compile_definitions(pictarn_icon_test PRIVATE
  PICTARN_ICON_BIN="$<TARGET_FILE:pictarn-icon>"
  PICTARN_ROOT="${PROJECT_SOURCE_DIR}")
# forkpty lives in libutil on older C libraries.
target_link_libraries(pictarn_icon_test PRIVATE pictarn_icon_core GTest::gtest_main util)
add_dependencies(pictarn_icon_test pictarn-icon)
gtest_discover_tests(pictarn_icon_test DISCOVERY_TIMEOUT 60)
