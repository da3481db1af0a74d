# Builds GnuCOBOL programs against the KIV libraries. The build tree's own
# examples and COBOL tests use this file, and it is installed with the
# libraries, so a program of one's own is built the same way:
#
#   find_package(kivpanels REQUIRED)
#   kiv_add_cobol_program(orders SOURCES orders.cob LIBRARIES kivpanels::kiv)
#
# kiv_add_cobol_program(<target> SOURCES main.cob [more.cob...]
#                       [LIBRARIES libs...] [COPYBOOK_DIRS dirs...]
#                       [DEPENDS files...] [OPTIONS cobc-options...]
#                       [OUTPUT_NAME name])
# Makes the executable target <target> (the program <OUTPUT_NAME or target>
# in the current binary directory): cobc compiles each source with
# -fstatic-call, the first as the main program, and the C compiler links the
# objects with LIBRARIES and libcob, so run paths and rebuilds work as for
# any executable. The system's copybooks are always on the copybook path.
get_property(kiv_languages GLOBAL PROPERTY ENABLED_LANGUAGES)
if(NOT "C" IN_LIST kiv_languages)
  enable_language(C)
endif()
find_program(COBC cobc REQUIRED)
find_library(KIV_LIBCOB cob REQUIRED)

# kiv_cobol_objects(<variable> TARGET name SOURCES file.cob... [MAIN]
#                   [COPYBOOK_DIRS dirs...] [DEPENDS files...] [OPTIONS ...])
# The rule for one object per source (cobc -c -fstatic-call), for a C or C++
# target to link with libcob; MAIN makes the first source the main program.
# Sets <variable> to the objects.
function(kiv_cobol_objects variable)
  cmake_parse_arguments(P "MAIN" "TARGET" "SOURCES;COPYBOOK_DIRS;DEPENDS;OPTIONS" ${ARGN})
  set(copy "")
  set(deps ${P_DEPENDS})
  foreach(d ${P_COPYBOOK_DIRS} ${KIVPANELS_COPYBOOK_DIR})
    cmake_path(ABSOLUTE_PATH d BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE d)
    list(APPEND copy -I ${d})
    file(GLOB books CONFIGURE_DEPENDS ${d}/*.cpy)
    list(APPEND deps ${books})
  endforeach()

  set(objects "")
  set(main "")
  if(P_MAIN)
    set(main -x)
  endif()
  foreach(s ${P_SOURCES})
    cmake_path(ABSOLUTE_PATH s BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE s)
    cmake_path(GET s STEM stem)
    set(object ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${P_TARGET}.cobol/${stem}.o)
    add_custom_command(OUTPUT ${object}
      COMMAND ${COBC} -c ${main} -fstatic-call ${P_OPTIONS} ${copy} -o ${object} ${s}
      DEPENDS ${s} ${deps}
      COMMENT "cobc ${stem}"
      VERBATIM)
    list(APPEND objects ${object})
    set(main "")
  endforeach()
  set(${variable} ${objects} PARENT_SCOPE)
endfunction()

function(kiv_add_cobol_program target)
  cmake_parse_arguments(P "" "OUTPUT_NAME" "SOURCES;LIBRARIES;COPYBOOK_DIRS;DEPENDS;OPTIONS" ${ARGN})
  if(NOT P_SOURCES)
    message(FATAL_ERROR "kiv_add_cobol_program(${target}): no SOURCES")
  endif()
  kiv_cobol_objects(objects TARGET ${target} MAIN SOURCES ${P_SOURCES} COPYBOOK_DIRS ${P_COPYBOOK_DIRS}
                    DEPENDS ${P_DEPENDS} OPTIONS ${P_OPTIONS})
  add_executable(${target} ${objects})
  set_target_properties(${target} PROPERTIES LINKER_LANGUAGE C ENABLE_EXPORTS ON)
  if(P_OUTPUT_NAME)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${P_OUTPUT_NAME})
  endif()
  target_link_libraries(${target} PRIVATE ${P_LIBRARIES} ${KIV_LIBCOB} m)
endfunction()
