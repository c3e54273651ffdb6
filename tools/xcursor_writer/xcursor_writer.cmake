# Our writer of X cursor files with libXcursor's calls, for builds without libXcursor
# (Windows). Defines the library pictarn_xcursor_writer, whose headers stand in for
# <X11/Xcursor/Xcursor.h>.
add_library(pictarn_xcursor_writer STATIC ${CMAKE_CURRENT_LIST_DIR}/xcursor_writer.cpp)
target_include_directories(pictarn_xcursor_writer PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_compile_features(pictarn_xcursor_writer PUBLIC cxx_std_20)
target_compile_options(pictarn_xcursor_writer PRIVATE -Wall -Wextra)
