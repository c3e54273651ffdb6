# Tests of the font generator and of the font tables; included from tests/CMakeLists.txt
# after tools/fonts.cmake has defined gen_fonts and pictarn_fonts.

if(NOT TARGET GTest::gtest_main)
    find_package(GTest REQUIRED)
endif()
include(GoogleTest)

add_executable(fonts_test ${PROJECT_SOURCE_DIR}/tests/fonts_test.cpp)
target_link_libraries(fonts_test PRIVATE pictarn_fonts GTest::gtest_main)
target_compile_definitions(fonts_test PRIVATE GEN_FONTS_PATH="$<TARGET_FILE:gen_fonts>")
add_dependencies(fonts_test gen_fonts)
gtest_discover_tests(fonts_test)
