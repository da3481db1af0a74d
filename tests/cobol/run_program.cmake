# Runs a COBOL test program in a fresh directory with the given environment,
# then compares the files it should have written with the expected ones.
#   -DPROGRAM=... -DWORKDIR=... -DENVIRONMENT="A=1;B=2" -DEXPECT="file=expected;..."
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${ENVIRONMENT} ${PROGRAM}
                WORKING_DIRECTORY ${WORKDIR} RESULT_VARIABLE rc
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ended with ${rc}")
endif()
foreach(pair ${EXPECT})
  string(REPLACE "=" ";" parts ${pair})
  list(GET parts 0 written)
  list(GET parts 1 expected)
  if(NOT EXISTS ${WORKDIR}/${written})
    message(FATAL_ERROR "${written} was not written")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORKDIR}/${written} ${expected}
                  RESULT_VARIABLE diff)
  if(NOT diff EQUAL 0)
    file(READ ${WORKDIR}/${written} got)
    message(FATAL_ERROR "${written} differs from ${expected}:\n${got}")
  endif()
endforeach()
