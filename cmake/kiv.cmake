# Helpers shared by the areas' CMake files.

# What a program that is not built with the sanitizers (a COBOL program, say)
# needs in its environment to load the libraries when they are.
set(KIV_SANITIZER_PRELOAD "")
if(KIV_SANITIZE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                  OUTPUT_VARIABLE asan OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libubsan.so
                  OUTPUT_VARIABLE ubsan OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(KIV_SANITIZER_PRELOAD "LD_PRELOAD=${asan}:${ubsan};ASAN_OPTIONS=detect_leaks=0")
endif()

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

# kiv_fuzz_archive(target): <target>_fuzz, the same sources, include
# directories, definitions and libraries as a static archive built with the
# fuzzer's coverage and the sanitizers. Libraries that have an instrumented
# copy already are replaced by it, so make the copies in link order.
function(kiv_fuzz_archive target)
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  set(absolute "")
  foreach(s ${sources})
    cmake_path(ABSOLUTE_PATH s BASE_DIRECTORY ${dir} OUTPUT_VARIABLE s)
    list(APPEND absolute ${s})
  endforeach()
  set(copy ${target}_fuzz)
  add_library(${copy} STATIC ${absolute})
  target_compile_options(${copy} PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
  foreach(p INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS
            INTERFACE_INCLUDE_DIRECTORIES INTERFACE_COMPILE_DEFINITIONS)
    get_target_property(v ${target} ${p})
    if(v)
      set_property(TARGET ${copy} APPEND PROPERTY ${p} ${v})
    endif()
  endforeach()
  # A shared library's own libraries become the archive's users' libraries.
  get_target_property(libs ${target} LINK_LIBRARIES)
  get_target_property(interface_libs ${target} INTERFACE_LINK_LIBRARIES)
  set(linked "")
  foreach(l ${libs} ${interface_libs})
    if(TARGET ${l}_fuzz)
      set(l ${l}_fuzz)
    endif()
    if(l AND NOT l IN_LIST linked)
      list(APPEND linked ${l})
    endif()
  endforeach()
  target_link_libraries(${copy} PUBLIC ${linked})
endfunction()

# kiv_add_fuzzer(NAME name SOURCES ... [BUILDS kiv|dm6 ...] [LIBS ...] [SECONDS n])
# A libFuzzer target (clang, KIV_FUZZ=ON), run briefly by ctest with the label
# "fuzz", and on each file of the folder's seeds/ when it has one. With
# BUILDS, one target per build of the core, name_kiv and name_dm6, each
# linking that build's instrumented core and the scripted display.
function(kiv_add_fuzzer)
  cmake_parse_arguments(F "" "NAME;SECONDS" "SOURCES;LIBS;BUILDS" ${ARGN})
  if(NOT F_SECONDS)
    set(F_SECONDS 20)
  endif()
  set(targets "")
  if(F_BUILDS)
    foreach(b ${F_BUILDS})
      list(APPEND targets ${F_NAME}_${b})
      set(core_${F_NAME}_${b} "$<LINK_GROUP:RESCAN,${b}_core_fuzz,scripted_display_${b}>")
    endforeach()
  else()
    set(targets ${F_NAME})
  endif()
  foreach(t ${targets})
    add_executable(${t} ${F_SOURCES})
    target_compile_options(${t} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${t} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${t} PRIVATE ${F_LIBS} ${core_${t}})
    target_include_directories(${t} PRIVATE ${PROJECT_SOURCE_DIR})
    set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${t}_corpus)
    file(MAKE_DIRECTORY ${corpus})
    # A folder's seeds/ (inputs that once failed) start the corpus and are
    # run once each as a test of their own.
    set(seeds ${CMAKE_CURRENT_SOURCE_DIR}/seeds)
    if(IS_DIRECTORY ${seeds})
      file(GLOB seed_files ${seeds}/*)
      add_test(NAME ${t}_seeds COMMAND ${t} -rss_limit_mb=2048 -timeout=60 ${seed_files})
      set_tests_properties(${t}_seeds PROPERTIES LABELS fuzz)
    else()
      set(seeds "")
    endif()
    add_test(NAME ${t} COMMAND ${t} -max_total_time=${F_SECONDS} -rss_limit_mb=2048 ${corpus} ${seeds})
    set_tests_properties(${t} PROPERTIES LABELS fuzz)
  endforeach()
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
