# Runs playback on SCRIPT for PROGRAM in a fresh WORKDIR holding a copy of
# DATA, and compares what it prints with EXPECTED byte for byte. With
# FIGURES_FROM_DATA the layout files are taken from the copy of DATA. The exit
# status must be 0, or the number in SCRIPT.status; every PNG the script says
# it rendered must exist.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
file(COPY ${DATA}/ DESTINATION ${WORKDIR})
set(args --program ${PROGRAM})
if(FIGURES_FROM_DATA)
  list(APPEND args --figures ${WORKDIR})
endif()
execute_process(
  COMMAND ${PLAYBACK} ${args} ${SCRIPT}
  WORKING_DIRECTORY ${WORKDIR}
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE status)
file(WRITE ${WORKDIR}/actual.txt "${out}")
file(READ ${EXPECTED} expected)
if(NOT out STREQUAL expected)
  execute_process(COMMAND diff -u ${EXPECTED} ${WORKDIR}/actual.txt OUTPUT_VARIABLE difference)
  message(FATAL_ERROR "playback output differs from ${EXPECTED}:\n${difference}\nstderr: ${err}")
endif()
set(want_status 0)
if(EXISTS ${SCRIPT}.status)
  file(READ ${SCRIPT}.status want_status)
  string(STRIP "${want_status}" want_status)
endif()
if(NOT status EQUAL want_status)
  message(FATAL_ERROR "playback exited with ${status}, expected ${want_status}\nstderr: ${err}")
endif()
string(REGEX MATCHALL "rendered [^\n]+" rendered "${out}")
foreach(line ${rendered})
  string(REPLACE "rendered " "" png "${line}")
  if(NOT EXISTS ${WORKDIR}/${png})
    message(FATAL_ERROR "${png} was not written")
  endif()
  file(READ ${WORKDIR}/${png} head LIMIT 8 HEX)
  if(NOT head STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "${png} is not a PNG file")
  endif()
endforeach()
