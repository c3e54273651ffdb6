# --help, --version and a wrong command line of every program, run as processes with no
# display. Included from tests/CMakeLists.txt.

add_executable(program_options_test ${CMAKE_CURRENT_LIST_DIR}/program_options_test.cpp)
target_link_libraries(program_options_test PRIVATE GTest::gtest_main)
set(programs pictarn-replay pictarn-icon)
if(TARGET pictarn)
  list(APPEND programs pictarn)
endif()
set(table "")
foreach(p ${programs})
  string(APPEND table "{\"${p}\", \"$<TARGET_FILE:${p}>\"},\n")
  add_dependencies(program_options_test ${p})
endforeach()
# The programs built here, by name: {name, path}, ...
file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/program_paths.inc CONTENT "${table}")
target_include_directories(program_options_test PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
gtest_discover_tests(program_options_test DISCOVERY_TIMEOUT 60)
