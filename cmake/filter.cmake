# Runs a program with standard input from a file and standard output into a file, which
# is replaced only when the program succeeds:
#   cmake -DPROGRAM=... [-DARGS=a;b] -DIN=... -DOUT=... -P filter.cmake
execute_process(COMMAND ${PROGRAM} ${ARGS} INPUT_FILE ${IN} OUTPUT_FILE ${OUT}.new RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUT}.new)
  message(FATAL_ERROR "${PROGRAM} < ${IN}: ${status}")
endif()
file(RENAME ${OUT}.new ${OUT})
