# Helpers shared by the areas' CMake files.

# kiv_add_gtest(NAME name BUILDS kiv|dm6 ... SOURCES ... LIBS ...)
# Builds one test program per build of the core and registers it with ctest.
# A test of the core links the core of that build, the scripted display and gtest.
function(kiv_add_gtest)
  cmake_parse_arguments(T "" "NAME" "BUILDS;SOURCES;LIBS" ${ARGN})
  if(NOT T_BUILDS)
    set(T_BUILDS kiv)
  endif()
  foreach(b ${T_BUILDS})
    set(target ${T_NAME}_${b})
    add_executable(${target} ${T_SOURCES})
    # The core and the display call each other: one group, rescanned.
    target_link_libraries(${target} PRIVATE ${T_LIBS}
                          "$<LINK_GROUP:RESCAN,${b}_core,scripted_display_${b}>"
                          GTest::gtest GTest::gtest_main Threads::Threads)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_definitions(${target} PRIVATE
      $<TARGET_PROPERTY:${b}_core,INTERFACE_COMPILE_DEFINITIONS>)
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endforeach()
endfunction()

# kiv_add_fuzzer(NAME name SOURCES ... LIBS ... [SECONDS n])
# A libFuzzer target (clang, KIV_FUZZ=ON), run briefly by ctest with the label "fuzz".
function(kiv_add_fuzzer)
  cmake_parse_arguments(F "" "NAME;SECONDS" "SOURCES;LIBS" ${ARGN})
  if(NOT F_SECONDS)
    set(F_SECONDS 20)
  endif()
  add_executable(${F_NAME} ${F_SOURCES})
  target_compile_options(${F_NAME} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${F_NAME}_corpus)
  file(MAKE_DIRECTORY ${corpus})
  add_test(NAME ${F_NAME} COMMAND ${F_NAME} -max_total_time=${F_SECONDS} -rss_limit_mb=2048 ${corpus})
  set_tests_properties(${F_NAME} PROPERTIES LABELS fuzz)
endfunction()

# Adds every folder below the current one that has a CMakeLists.txt: tests/,
# bench/ and fuzz/ keep one folder per area.
function(kiv_add_area_folders)
  file(GLOB areas LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(area ${areas})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${area}/CMakeLists.txt)
      add_subdirectory(${area})
    endif()
  endforeach()
endfunction()
