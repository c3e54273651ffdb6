# The SDL window host on SDL's off-screen video driver and file-writing audio driver, so
# that it needs neither a display nor a sound card: mouse, keys and the speaker's timing.
if(TARGET pictarn_sdl_host)
  add_executable(sdl_host_tests ${CMAKE_CURRENT_LIST_DIR}/sdl_host_test.cpp
    ${PROJECT_SOURCE_DIR}/src/platform/sdl_host.cpp
    ${PROJECT_SOURCE_DIR}/src/platform/sdl_host_audio.cpp)
  target_include_directories(sdl_host_tests PRIVATE ${PROJECT_SOURCE_DIR}/src/platform)
  target_link_libraries(sdl_host_tests PRIVATE pictarn_platform SDL2::SDL2 GTest::gtest)
  # Its speaker test measures tones against real time: run alone, not beside other tests.
  gtest_discover_tests(sdl_host_tests DISCOVERY_TIMEOUT 60 PROPERTIES RUN_SERIAL TRUE)

  add_executable(sdl_audio_dummy_test ${CMAKE_CURRENT_LIST_DIR}/sdl_audio_dummy_test.cpp
    ${PROJECT_SOURCE_DIR}/src/platform/sdl_host_audio.cpp)
  target_include_directories(sdl_audio_dummy_test PRIVATE ${PROJECT_SOURCE_DIR}/src/platform)
  target_link_libraries(sdl_audio_dummy_test PRIVATE SDL2::SDL2 GTest::gtest_main)
  gtest_discover_tests(sdl_audio_dummy_test DISCOVERY_TIMEOUT 60)
endif()
