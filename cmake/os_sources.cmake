# Where the operating systems differ, each has a file of its own: NAME_windows.cpp for
# Windows, NAME_posix.cpp for the rest (Linux, and the web page, whose Emscripten is POSIX
# too). PICTARN_OS names the one this build is for. Included from the top-level
# CMakeLists.txt.
if(WIN32)
  set(PICTARN_OS windows)
else()
  set(PICTARN_OS posix)
endif()

# Adds to `target` the file NAME_${PICTARN_OS}.cpp of the calling folder, for each NAME.
function(pictarn_os_sources target)
  foreach(name IN LISTS ARGN)
    target_sources(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/${name}_${PICTARN_OS}.cpp)
  endforeach()
endfunction()
