# The pointer-file library's sources, named once for the library and its fuzz builds.
set(PICTARN_POINTERS_SOURCES
  pictures.cpp cursors.cpp animation.cpp readers.cpp zip_read.cpp
  theme_import.cpp theme.cpp theme_file.cpp icn_io.cpp xcursor_read.cpp
  zip.cpp png_io.cpp outputs.cpp)
list(TRANSFORM PICTARN_POINTERS_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
