# Runs one golden program in a fresh copy of the programs folder (byte files
# change when a program writes them) and compares the output exactly.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(GLOB inputs ${PROGRAMS}/*.tvr ${PROGRAMS}/*.bin ${PROGRAMS}/*.bmp)
file(COPY ${inputs} DESTINATION ${WORK})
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
