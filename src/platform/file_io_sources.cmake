# The file layer's sources, named once for its library and the fuzz builds: the shared
# calls and the operating system's own file (cmake/os_sources.cmake).
set(PICTARN_FILE_IO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/binfile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/binfile_${PICTARN_OS}.cpp)
