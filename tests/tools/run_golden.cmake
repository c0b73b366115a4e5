# Runs one golden program in a fresh copy of the programs folder (byte files
# change when a program writes them) and compares the output exactly.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(GLOB inputs ${PROGRAMS}/*.tvr ${PROGRAMS}/*.bin ${PROGRAMS}/*.bmp)
file(COPY ${inputs} DESTINATION ${WORK})
# SAVED: the program file that --save must write after the run.
if(DEFINED SAVED)
  list(APPEND OPTIONS --save ${WORK}/saved.tvr)
endif()
execute_process(
  COMMAND ${TAVRIN_RUN} --virtual-time ${OPTIONS} ${WORK}/${NAME}.tvr
  OUTPUT_VARIABLE actual
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT DEFINED STATUS)
  set(STATUS 0)
endif()
if(NOT status EQUAL STATUS)
  message(FATAL_ERROR "tavrin-run exited with ${status}, not ${STATUS}\n${errors}")
endif()
if(NOT DEFINED EXPECTED)
  set(EXPECTED ${NAME}.out)
endif()
file(READ ${PROGRAMS}/${EXPECTED} expected)
if(NOT actual STREQUAL expected)
  file(WRITE ${WORK}/${NAME}.actual "${actual}")
  message(FATAL_ERROR "output differs from ${EXPECTED}\n--- expected\n${expected}--- actual\n${actual}")
endif()
if(DEFINED SAVED)
  file(READ ${WORK}/saved.tvr saved_bytes HEX)
  file(READ ${PROGRAMS}/${SAVED} expected_bytes HEX)
  if(NOT saved_bytes STREQUAL expected_bytes)
    message(FATAL_ERROR "the table saved after the run differs from ${SAVED}")
  endif()
endif()
