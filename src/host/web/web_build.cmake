# The web build's start, included by the top-level CMakeLists.txt with the Emscripten
# toolchain in place of the native build tools, before any library is made.
#
# The build tools (gen_fonts, make_icons) run on the build machine, so a native build makes
# their outputs first and PICTARN_HOST_TOOLS_DIR names that build directory: the font tables
# (generated/fonts_data.cpp), "cur.dat" and samples/*.icn are taken from it. scripts/web.sh
# does both builds.
#
# The page converts icon files with pictarn-icon's code, over zlib and libpng built for the
# web from Debian's sources of the versions the native pictarn-icon links (scripts/web.sh
# builds them into build-web/deps/prefix); PICTARN_WEB_DEPS names that prefix.

set(PICTARN_HOST_TOOLS_DIR "" CACHE PATH
    "Native build directory whose build tools made generated/fonts_data.cpp, cur.dat and samples/")
foreach(made generated/fonts_data.cpp cur.dat samples)
  if(NOT EXISTS "${PICTARN_HOST_TOOLS_DIR}/${made}")
    message(FATAL_ERROR "The web build takes ${made} from a native build: build the targets "
                        "pictarn_fonts and pictarn_data natively and pass its directory as "
                        "-DPICTARN_HOST_TOOLS_DIR=... (scripts/web.sh build does all of it).")
  endif()
endforeach()

set(PICTARN_WEB_DEPS "" CACHE PATH "Prefix holding zlib and libpng built for the web (lib/, include/)")
foreach(made lib/libz.a lib/libpng16.a include/png.h include/zlib.h)
  if(NOT EXISTS "${PICTARN_WEB_DEPS}/${made}")
    message(FATAL_ERROR "The web build takes zlib and libpng built for the web from "
                        "-DPICTARN_WEB_DEPS=... (${made} is missing; scripts/web.sh build makes them).")
  endif()
endforeach()
add_library(ZLIB::ZLIB STATIC IMPORTED)
set_target_properties(ZLIB::ZLIB PROPERTIES IMPORTED_LOCATION ${PICTARN_WEB_DEPS}/lib/libz.a
                                            INTERFACE_INCLUDE_DIRECTORIES ${PICTARN_WEB_DEPS}/include)
add_library(PNG::PNG STATIC IMPORTED)
set_target_properties(PNG::PNG PROPERTIES IMPORTED_LOCATION ${PICTARN_WEB_DEPS}/lib/libpng16.a
                                          INTERFACE_INCLUDE_DIRECTORIES ${PICTARN_WEB_DEPS}/include
                                          INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)

# The editor's restart is a C++ exception, so every file is compiled with exceptions; they
# are Emscripten's JavaScript-based ones, which Asyncify can unwind through.
add_compile_options(-fexceptions)

add_library(pictarn_fonts STATIC ${PICTARN_HOST_TOOLS_DIR}/generated/fonts_data.cpp)
target_include_directories(pictarn_fonts PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_compile_features(pictarn_fonts PUBLIC cxx_std_20)
