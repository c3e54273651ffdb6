# The pointer-file library's sources, named once for the library and its fuzz builds.
set(PICTARN_POINTERS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/pictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cursors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/animation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/readers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zip_read.cpp
  ${CMAKE_CURRENT_LIST_DIR}/theme_import.cpp
  ${CMAKE_CURRENT_LIST_DIR}/theme.cpp
  ${CMAKE_CURRENT_LIST_DIR}/theme_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/icn_io.cpp
  ${CMAKE_CURRENT_LIST_DIR}/xcursor_read.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_io.cpp
  ${CMAKE_CURRENT_LIST_DIR}/outputs.cpp)
