# The editor in a web page, built with Emscripten (emcmake). The top-level CMakeLists.txt
# includes this in place of the native build tools when EMSCRIPTEN is set, before the
# editor's libraries are made, and builds nothing for the web after pictarn_editor:
#
#   if(EMSCRIPTEN)
#     include(src/platform/web_host.cmake)
#   else()
#     find_package(PNG REQUIRED)
#     include(tools/fonts.cmake)
#   endif()
#   ... pictarn_platform, pictarn_files, pictarn_editor ...
#   if(EMSCRIPTEN)
#     return()
#   endif()
#
# The build tools (gen_fonts, make_icons) run on the build machine, so a native build makes
# their outputs first and PICTARN_HOST_TOOLS_DIR names that build directory: the font tables
# (generated/fonts_data.cpp), "cur.dat" and samples/*.icn are taken from it. scripts/web.sh
# does both builds. The result is a folder of static files, ${CMAKE_BINARY_DIR}/site:
# index.html, pictarn.js and pictarn.wasm.

set(PICTARN_HOST_TOOLS_DIR "" CACHE PATH
    "Native build directory whose build tools made generated/fonts_data.cpp, cur.dat and samples/")
foreach(made generated/fonts_data.cpp cur.dat samples)
  if(NOT EXISTS "${PICTARN_HOST_TOOLS_DIR}/${made}")
    message(FATAL_ERROR "The web build takes ${made} from a native build: build the targets "
                        "pictarn_fonts and pictarn_data natively and pass its directory as "
                        "-DPICTARN_HOST_TOOLS_DIR=... (scripts/web.sh build does all of it).")
  endif()
endforeach()

# The editor's restart is a C++ exception, so every file is compiled with exceptions; they
# are Emscripten's JavaScript-based ones, which Asyncify can unwind through.
add_compile_options(-fexceptions)

add_library(pictarn_fonts STATIC ${PICTARN_HOST_TOOLS_DIR}/generated/fonts_data.cpp)
target_include_directories(pictarn_fonts PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_compile_features(pictarn_fonts PUBLIC cxx_std_20)

set(PICTARN_WEB_SITE ${CMAKE_BINARY_DIR}/site)
set(PICTARN_WEB_PAGE_JS ${CMAKE_CURRENT_LIST_DIR}/web_host.js)
file(GLOB PICTARN_WEB_SAMPLES CONFIGURE_DEPENDS ${PICTARN_HOST_TOOLS_DIR}/samples/*.icn)

# The page itself, hand-written.
add_custom_command(OUTPUT ${PICTARN_WEB_SITE}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/web/index.html ${PICTARN_WEB_SITE}/index.html
  DEPENDS ${PROJECT_SOURCE_DIR}/web/index.html
  COMMENT "The web page")
add_custom_target(pictarn_web_page DEPENDS ${PICTARN_WEB_SITE}/index.html)

# The program: pictarn.js and pictarn.wasm, with cur.dat and the samples built in; the
# page side of the host (web_host.js) goes in ahead of the program's own script.
add_executable(pictarn-web ${CMAKE_CURRENT_LIST_DIR}/web_host.cpp ${CMAKE_CURRENT_LIST_DIR}/web_main.cpp)
target_include_directories(pictarn-web PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(pictarn-web PRIVATE pictarn_editor pictarn_platform)
add_dependencies(pictarn-web pictarn_web_page)
set_target_properties(pictarn-web PROPERTIES
  OUTPUT_NAME pictarn
  SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${PICTARN_WEB_SITE}
  LINK_DEPENDS "${PICTARN_WEB_PAGE_JS};${PICTARN_HOST_TOOLS_DIR}/cur.dat;${PICTARN_WEB_SAMPLES}")
target_link_options(pictarn-web PRIVATE
  -fexceptions
  -sASYNCIFY
  -sASYNCIFY_STACK_SIZE=131072
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  -sFORCE_FILESYSTEM=1
  -lidbfs.js
  "SHELL:--pre-js ${PICTARN_WEB_PAGE_JS}"
  "SHELL:--embed-file ${PICTARN_HOST_TOOLS_DIR}/cur.dat@/pictarn-data/cur.dat"
  "SHELL:--embed-file ${PICTARN_HOST_TOOLS_DIR}/samples@/pictarn-data/samples")
# Debian's Emscripten runs its JavaScript optimiser with node, which finds that
# optimiser's modules only under /usr/share/nodejs.
if(EXISTS /usr/share/nodejs)
  set_property(TARGET pictarn-web PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
endif()
