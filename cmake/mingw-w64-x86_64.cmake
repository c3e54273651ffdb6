# Cross-building for 64-bit Windows with Debian's MinGW-w64 compilers (the POSIX thread
# model, whose C++ library has std::thread):
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DPICTARN_WINDOWS_PREFIX=DIR ...
#
# PICTARN_WINDOWS_PREFIX names where SDL2 and libpng built for Windows are installed
# (scripts/windows.sh builds them there); libraries and headers are looked up there and in
# the compilers' own tree, programs on the build machine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PICTARN_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PICTARN_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PICTARN_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${PICTARN_MINGW}-windres)
set(CMAKE_AR ${PICTARN_MINGW}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${PICTARN_MINGW}-gcc-ranlib-posix CACHE FILEPATH "")

# Passed on to the compiler checks that CMake runs in projects of their own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PICTARN_WINDOWS_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/${PICTARN_MINGW})
if(PICTARN_WINDOWS_PREFIX)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${PICTARN_WINDOWS_PREFIX})
  list(APPEND CMAKE_PREFIX_PATH ${PICTARN_WINDOWS_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs carry the C and C++ runtimes (libgcc, libstdc++, winpthread) inside, so that
# they need no DLL of the compiler's beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
