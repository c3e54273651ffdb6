# The file layer's sources, named once for its library and the fuzz builds: the shared
# calls and the operating system's own file, picked by the platform built for.
set(PICTARN_FILE_IO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/binfile.cpp)
if(WIN32)
  list(APPEND PICTARN_FILE_IO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/binfile_windows.cpp)
else()
  list(APPEND PICTARN_FILE_IO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/binfile_posix.cpp)
endif()
