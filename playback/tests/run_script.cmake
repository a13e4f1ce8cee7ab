# Runs playback on SCRIPT in a fresh WORKDIR holding a copy of DATA (layout
# files and data files), and compares its output with EXPECTED exactly.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
file(COPY ${DATA}/ DESTINATION ${WORKDIR})
execute_process(
  COMMAND ${PLAYBACK} --program PlaybackTest --figures ${WORKDIR} ${SCRIPT}
  WORKING_DIRECTORY ${WORKDIR}
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE status)
file(WRITE ${WORKDIR}/actual.txt "${out}")
file(READ ${EXPECTED} expected)
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "playback output differs from ${EXPECTED}; see ${WORKDIR}/actual.txt\n"
                      "diff: diff ${EXPECTED} ${WORKDIR}/actual.txt\nstderr: ${err}")
endif()
if(EXISTS ${SCRIPT}.status)
  file(READ ${SCRIPT}.status want_status)
  string(STRIP "${want_status}" want_status)
else()
  set(want_status 0)
endif()
if(NOT status EQUAL want_status)
  message(FATAL_ERROR "playback exited with ${status}, expected ${want_status}\nstderr: ${err}")
endif()
# Every picture the script says it rendered is a PNG file.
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
