# The SDL2 window host and the program's entry, for the interactive program:
#
#   include(src/platform/sdl_host.cmake)
#   add_executable(pictarn)
#   target_link_libraries(pictarn PRIVATE pictarn_sdl_host <editor libraries> pictarn_platform)
#
# pictarn_sdl_host is an object library, so its objects (main among them) go straight into
# the executable and the host functions the platform library calls are always found,
# whatever the order of the static libraries after it. It uses frame.h of the platform
# (frame::to_rgb, frame::limit), which pictarn_platform provides at link time.
find_package(SDL2 REQUIRED)

add_library(pictarn_sdl_host OBJECT
    ${CMAKE_CURRENT_LIST_DIR}/sdl_host.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sdl_host_audio.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sdl_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/workplace.cpp)
target_include_directories(pictarn_sdl_host PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(pictarn_sdl_host PUBLIC SDL2::SDL2)
target_compile_features(pictarn_sdl_host PUBLIC cxx_std_20)
