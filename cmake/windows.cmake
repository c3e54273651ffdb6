# The Windows programs' own settings, for a build with cmake/mingw-w64-x86_64.cmake
# (scripts/windows.sh does it all). Included from the top-level CMakeLists.txt once the
# programs are defined.
#
# - pictarn.exe is a GUI program (no console window); pictarn-icon.exe and
#   pictarn-replay.exe are console programs.
# - Each carries a version resource, the application icon and a manifest; pictarn.exe also
#   carries the icon of .icn files, its second icon.
# - The icons are made from two of the sample pictures by make_ico, a build tool that runs
#   on the build machine through CMAKE_CROSSCOMPILING_EMULATOR, as gen_fonts and
#   make_icons do.
enable_language(RC)

set(PICTARN_WINDOWS_DIR ${PROJECT_SOURCE_DIR}/packaging/windows)
set(PICTARN_WINDOWS_OUT ${CMAKE_BINARY_DIR}/windows)

find_package(PNG REQUIRED)
add_executable(make_ico ${PICTARN_WINDOWS_DIR}/make_ico.cpp)
target_link_libraries(make_ico PRIVATE pictarn_records PNG::PNG)

# The application's icon is the pencil, that of its files the arrow.
set(PICTARN_APP_ICO ${PICTARN_WINDOWS_OUT}/pictarn.ico)
set(PICTARN_ICN_ICO ${PICTARN_WINDOWS_OUT}/icn-file.ico)
foreach(pair "pen;${PICTARN_APP_ICO}" "arrow;${PICTARN_ICN_ICO}")
  list(GET pair 0 sample)
  list(GET pair 1 ico)
  add_custom_command(OUTPUT ${ico}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PICTARN_WINDOWS_OUT}
    COMMAND make_ico ${CMAKE_BINARY_DIR}/samples/${sample}.icn ${ico}
    DEPENDS make_ico ${CMAKE_BINARY_DIR}/samples/${sample}.icn
    COMMENT "Windows icon from ${sample}.icn")
endforeach()
add_custom_target(pictarn_windows_icons DEPENDS ${PICTARN_APP_ICO} ${PICTARN_ICN_ICO})
add_dependencies(pictarn_windows_icons pictarn_data)

# The numeric version of the resources: major, minor, 0, 0 ("2.02" is 2,2,0,0).
math(EXPR pictarn_minor "${PROJECT_VERSION_MINOR} + 0")
set(PICTARN_RC_VERSION "${PROJECT_VERSION_MAJOR},${pictarn_minor},0,0")
set(PICTARN_MANIFEST ${PICTARN_WINDOWS_DIR}/pictarn.manifest)

function(pictarn_windows_program target description)
  if(NOT TARGET ${target})
    return()
  endif()
  set(PICTARN_RC_NAME ${target})
  set(PICTARN_RC_DESCRIPTION "${description}")
  set(PICTARN_RC_EXTRA "")
  set(PICTARN_RC_EXTRA_NOTE "")
  if(target STREQUAL "pictarn")
    set(PICTARN_RC_EXTRA "2 ICON \"${PICTARN_ICN_ICO}\"")
    set(PICTARN_RC_EXTRA_NOTE "the icon of .icn files, ")
  endif()
  set(rc ${PICTARN_WINDOWS_OUT}/${target}.rc)
  configure_file(${PICTARN_WINDOWS_DIR}/program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_source_files_properties(${rc} TARGET_DIRECTORY ${target} PROPERTIES
    OBJECT_DEPENDS "${PICTARN_APP_ICO};${PICTARN_ICN_ICO};${PICTARN_MANIFEST}")
  add_dependencies(${target} pictarn_windows_icons)
endfunction()

pictarn_windows_program(pictarn "Pictarn, the pointer editor")
pictarn_windows_program(pictarn-replay "Pictarn on the scripted host")
pictarn_windows_program(pictarn-icon "Pictarn's icon file converter")
if(TARGET pictarn)
  set_target_properties(pictarn PROPERTIES WIN32_EXECUTABLE TRUE)
endif()
