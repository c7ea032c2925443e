# quorvex_library(<name> SOURCES ... [DEPS ...])
#   One static library per source folder, target name qv_<name>. Headers are included by
#   their path from the repository root ("imaging/FCObjImage.h").
function(quorvex_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(qv_${name} STATIC ${ARG_SOURCES})
  target_include_directories(qv_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(qv_${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(ARG_DEPS)
    target_link_libraries(qv_${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# quorvex_test(<name> SOURCES ... [DEPS ...] [LABELS ...] [ENVIRONMENT ...])
#   Labels: x11 (needs an X server), sanitize (also run by the test command in the address
#   sanitizer tree), threads (run in the thread sanitizer tree).
#   A GoogleTest executable; every test case becomes one CTest test. Tests labelled x11
#   start an Xvfb of their own (tests/common/XServer.h) and use Qt's xcb platform.
function(quorvex_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE qv_testmain ${ARG_DEPS})
  target_compile_options(${name} PRIVATE -Wall -Wno-unused-parameter)
  # The environment goes on the command line through env: test discovery would flatten a list
  # of ENVIRONMENT entries into separate properties. Sanitizer options live in the test main
  # (tests/common/TestMain.cpp).
  set(env ${ARG_ENVIRONMENT})
  if("x11" IN_LIST ARG_LABELS)
    list(APPEND env "QT_QPA_PLATFORM=xcb")
  endif()
  if(env)
    set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR env ${env})
  endif()
  # Tests labelled sanitize (or threads) are the ones the test command also runs in a sanitizer
  # tree; the target sanitized_tests (threaded_tests) builds just them.
  foreach(label sanitize threads)
    if(label IN_LIST ARG_LABELS)
      set_property(GLOBAL APPEND PROPERTY QUORVEX_TESTS_LABELLED_${label} ${name})
    endif()
  endforeach()
  set(props TIMEOUT 600)
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${props})
endfunction()

# quorvex_folder_library(<name> DEPS ...)
#   The library of a source folder from every .cpp file in it (no list to edit when a file is
#   added). A dependency qv_<x> is linked only once its folder exists (platform/<x> or <x>), so
#   folders can name the layers they will use before those land.
function(quorvex_folder_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(deps "")
  foreach(dep IN LISTS ARG_DEPS)
    if(dep MATCHES "^qv_(.+)$")
      set(short ${CMAKE_MATCH_1})
      if(EXISTS ${PROJECT_SOURCE_DIR}/platform/${short}/CMakeLists.txt
         OR EXISTS ${PROJECT_SOURCE_DIR}/${short}/CMakeLists.txt)
        list(APPEND deps ${dep})
      endif()
    else()
      list(APPEND deps ${dep})
    endif()
  endforeach()
  if(sources)
    quorvex_library(${name} SOURCES ${sources} DEPS ${deps})
  else()
    add_library(qv_${name} INTERFACE)
    target_include_directories(qv_${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(qv_${name} INTERFACE ${deps})
  endif()
endfunction()
