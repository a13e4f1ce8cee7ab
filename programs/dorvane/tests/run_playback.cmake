# Runs one playback script in a fresh copy of the test data and compares what
# it prints with the expected output, byte for byte.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
file(GLOB data_files ${DATA}/*)
file(COPY ${data_files} DESTINATION ${WORKDIR})
execute_process(
  COMMAND ${PLAYBACK} --program Dorvane ${SCRIPT}
  WORKING_DIRECTORY ${WORKDIR}
  OUTPUT_VARIABLE actual
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
file(WRITE ${WORKDIR}/actual.txt "${actual}")
file(READ ${EXPECTED} expected)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "playback failed (${status}): ${errors}\n${actual}")
endif()
if(NOT actual STREQUAL expected)
  execute_process(COMMAND diff -u ${EXPECTED} ${WORKDIR}/actual.txt OUTPUT_VARIABLE difference)
  message(FATAL_ERROR "output differs from ${EXPECTED}:\n${difference}")
endif()
