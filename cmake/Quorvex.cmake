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
#   A GoogleTest executable; every test case becomes one CTest test. Tests labelled x11
#   run under Xvfb with Qt's xcb platform.
function(quorvex_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE qv_testmain ${ARG_DEPS})
  target_compile_options(${name} PRIVATE -Wall -Wno-unused-parameter)
  set(env ${ARG_ENVIRONMENT})
  if("x11" IN_LIST ARG_LABELS)
    list(APPEND env "QT_QPA_PLATFORM=xcb")
  endif()
  set(props TIMEOUT 600)
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  if(env)
    list(APPEND props ENVIRONMENT "${env}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${props})
endfunction()
