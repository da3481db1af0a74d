# Builds GnuCOBOL programs against the KIV libraries. The build tree's own
# examples and COBOL tests use this file, and it is installed with the
# libraries, so a program of one's own is built the same way:
#
#   find_package(kivpanels REQUIRED)
#   kiv_add_cobol_program(orders SOURCES orders.cob LIBRARIES kivpanels::kiv)
#
# kiv_add_cobol_program(<target> SOURCES file.cob...
#                       [LIBRARIES libs...] [COPYBOOK_DIRS dirs...]
#                       [DEPENDS files...] [OPTIONS cobc-options...]
#                       [OUTPUT_NAME name])
# Makes the program <OUTPUT_NAME or target> in the current binary directory,
# built by default, and records its path in the target property KIV_PROGRAM.
# LIBRARIES are shared library targets. They are linked at build time, since
# cobc resolves CALL "kiv" at run time unless told -fstatic-call, and found
# through a run path to their directory. The copybooks of the system are
# always on the copybook path.
find_program(COBC cobc REQUIRED)

function(kiv_add_cobol_program target)
  cmake_parse_arguments(P "" "OUTPUT_NAME" "SOURCES;LIBRARIES;COPYBOOK_DIRS;DEPENDS;OPTIONS" ${ARGN})
  if(NOT P_SOURCES)
    message(FATAL_ERROR "kiv_add_cobol_program(${target}): no SOURCES")
  endif()
  if(NOT P_OUTPUT_NAME)
    set(P_OUTPUT_NAME ${target})
  endif()
  set(program ${CMAKE_CURRENT_BINARY_DIR}/${P_OUTPUT_NAME})

  set(sources "")
  foreach(s ${P_SOURCES})
    cmake_path(ABSOLUTE_PATH s BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE s)
    list(APPEND sources ${s})
  endforeach()

  set(copy "")
  set(deps ${sources} ${P_DEPENDS})
  foreach(d ${P_COPYBOOK_DIRS} ${KIVPANELS_COPYBOOK_DIR})
    cmake_path(ABSOLUTE_PATH d BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE d)
    list(APPEND copy -I ${d})
    file(GLOB books CONFIGURE_DEPENDS ${d}/*.cpy)
    list(APPEND deps ${books})
  endforeach()

  set(dirs "")
  set(names "")
  foreach(l ${P_LIBRARIES})
    get_target_property(aliased ${l} ALIASED_TARGET)
    if(aliased)
      set(l ${aliased})
    endif()
    list(APPEND dirs $<TARGET_LINKER_FILE_DIR:${l}>)
    list(APPEND names -l$<TARGET_FILE_BASE_NAME:${l}>)
    get_target_property(imported ${l} IMPORTED)
    if(imported)
      list(APPEND deps $<TARGET_FILE:${l}>)
    else()
      list(APPEND deps ${l})
    endif()
  endforeach()
  set(link "")
  if(dirs)
    # One -L and one run path per directory; $<SEMICOLON> keeps the list one argument here.
    list(JOIN dirs "$<SEMICOLON>" dirs)
    set(dirs "$<REMOVE_DUPLICATES:${dirs}>")
    set(link "-L$<JOIN:${dirs},$<SEMICOLON>-L>" ${names} -Q "-Wl,-rpath,$<JOIN:${dirs},:>")
  endif()

  add_custom_command(OUTPUT ${program}
    COMMAND ${COBC} -x -fstatic-call ${P_OPTIONS} ${copy} -o ${program} ${sources} ${link}
    DEPENDS ${deps}
    COMMENT "cobc ${P_OUTPUT_NAME}"
    COMMAND_EXPAND_LISTS VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${program})
  set_target_properties(${target} PROPERTIES KIV_PROGRAM ${program})
endfunction()
