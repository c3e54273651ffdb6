# The two fonts of the graphics layer: the host tool that turns the glyph files in data/
# into C++ tables, the library of those tables, and a tool that draws them into a PNG.

add_executable(gen_fonts ${PROJECT_SOURCE_DIR}/tools/gen_fonts.cpp)
target_compile_features(gen_fonts PRIVATE cxx_std_20)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    set(PICTARN_FONTS_WARNINGS -Wall -Wextra)
endif()
target_compile_options(gen_fonts PRIVATE ${PICTARN_FONTS_WARNINGS})

set(PICTARN_FONT8X8_TXT ${PROJECT_SOURCE_DIR}/data/font8x8.txt)
set(PICTARN_SMALLFONT_TXT ${PROJECT_SOURCE_DIR}/data/smallfont.txt)
set(PICTARN_FONTS_CPP ${CMAKE_CURRENT_BINARY_DIR}/generated/fonts_data.cpp)

add_custom_command(
    OUTPUT ${PICTARN_FONTS_CPP}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
    COMMAND gen_fonts ${PICTARN_FONT8X8_TXT} ${PICTARN_SMALLFONT_TXT} ${PICTARN_FONTS_CPP}
    DEPENDS gen_fonts ${PICTARN_FONT8X8_TXT} ${PICTARN_SMALLFONT_TXT}
    COMMENT "Generating font tables from data/font8x8.txt and data/smallfont.txt"
    VERBATIM)

add_library(pictarn_fonts STATIC ${PICTARN_FONTS_CPP} ${PROJECT_SOURCE_DIR}/src/platform/fonts.h)
target_include_directories(pictarn_fonts PUBLIC ${PROJECT_SOURCE_DIR}/src/platform)
target_compile_features(pictarn_fonts PUBLIC cxx_std_20)
target_compile_options(pictarn_fonts PRIVATE ${PICTARN_FONTS_WARNINGS})

find_package(PNG REQUIRED)
add_executable(font_preview ${PROJECT_SOURCE_DIR}/tools/font_preview.cpp)
target_link_libraries(font_preview PRIVATE pictarn_fonts PNG::PNG)
target_compile_options(font_preview PRIVATE ${PICTARN_FONTS_WARNINGS})
