# Every library records its folder and declared dependencies, so that an unknown dependency stops
# the configure step (quorvex_check_dependencies) and the layout test can hold each folder's
# includes to what its library declares.
function(quorvex_record_library target)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  # Imported targets are known where they are found; the project's own are checked at the end.
  foreach(dep IN LISTS ARGN)
    if(dep MATCHES "::" AND NOT TARGET ${dep})
      message(FATAL_ERROR "${folder}/CMakeLists.txt: ${target} depends on \"${dep}\", which is no target")
    endif()
  endforeach()
  quorvex_record_target(${target} ${folder} ${ARGN})
endfunction()

# The program and the modules are recorded like a library, with the folder of their sources, so
# that the layout test reads those files too.
function(quorvex_record_target target folder)
  set_property(GLOBAL APPEND PROPERTY QUORVEX_LIBRARIES ${target})
  set_property(GLOBAL PROPERTY QUORVEX_FOLDER_${target} ${folder})
  set_property(GLOBAL PROPERTY QUORVEX_DEPS_${target} "${ARGN}")
endfunction()

# quorvex_compile_in_batches(<target> <sources>...)
#   In the test command's trees (QUORVEX_UNITY) a target's files are compiled in batches of 32.
#   X11's and GLib's headers define macros (Status, Bool, signals) that break the Qt headers read
#   after them in a batch: a file that includes them (or the tests' X11 helpers) is compiled alone.
function(quorvex_compile_in_batches target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 32)
  foreach(source IN LISTS ARGN)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    # A file the build generates is not there yet to be read: it is compiled alone.
    if(NOT EXISTS ${source})
      set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      continue()
    endif()
    file(STRINGS ${source} system_headers
      REGEX "^#include (<(X11|xcb|gio|glib)|\"tests/(common/XTestWindows|controls/DrawViewTestSupport).h\")")
    if(system_headers)
      set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# quorvex_library(<name> SOURCES ... [DEPS ...])
#   One static library per source folder, target name qv_<name>. Headers are included by
#   their path from the repository root ("imaging/FCObjImage.h").
function(quorvex_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(qv_${name} STATIC ${ARG_SOURCES})
  target_include_directories(qv_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  # Designated initialisers of tables (ribbon elements and the like) name only the members that
  # differ from their defaults; -Wextra would warn for every member left out.
  target_compile_options(qv_${name} PRIVATE -Wall -Wextra -Wno-unused-parameter
    -Wno-missing-field-initializers)
  if(QUORVEX_UNITY)
    quorvex_compile_in_batches(qv_${name} ${ARG_SOURCES})
  endif()
  if(ARG_DEPS)
    target_link_libraries(qv_${name} PUBLIC ${ARG_DEPS})
  endif()
  quorvex_record_library(qv_${name} ${ARG_DEPS})
endfunction()

# Stops the configure step on a dependency that names no target (a misspelt or missing library),
# and writes the library map the layout test reads: one line per library, "target folder deps
# links", the project's own libraries it depends on and its other links (Qt6::Widgets...).
function(quorvex_check_dependencies)
  get_property(libraries GLOBAL PROPERTY QUORVEX_LIBRARIES)
  set(map "")
  foreach(lib IN LISTS libraries)
    get_property(folder GLOBAL PROPERTY QUORVEX_FOLDER_${lib})
    get_property(deps GLOBAL PROPERTY QUORVEX_DEPS_${lib})
    set(own "")
    set(other "")
    foreach(dep IN LISTS deps)
      if(NOT dep MATCHES "::" AND NOT TARGET ${dep})
        message(FATAL_ERROR "${folder}/CMakeLists.txt: ${lib} depends on \"${dep}\", which is no target")
      endif()
      if(dep MATCHES "^qv_")
        list(APPEND own ${dep})
      else()
        list(APPEND other ${dep})
      endif()
    endforeach()
    # "-" stands for none, so that the columns keep their places.
    list(JOIN own "," own_text)
    list(JOIN other "," other_text)
    if(own_text STREQUAL "")
      set(own_text "-")
    endif()
    if(other_text STREQUAL "")
      set(other_text "-")
    endif()
    string(APPEND map "${lib} ${folder} ${own_text} ${other_text}\n")
  endforeach()
  file(WRITE ${PROJECT_BINARY_DIR}/quorvex-libraries.txt "${map}")
endfunction()

# quorvex_test_compile_options(<target>)
#   The compile options of a test program, the same for the shared precompiled header.
#   In the test command's trees (QUORVEX_UNITY) a test's own sources are compiled without
#   optimisation: their compiling is mostly code generation for the test bodies, a quarter less
#   at -O0. The libraries under test keep the build type's flags. Fortified functions need the
#   optimiser, so those test files go without them. The macros a precompiled header reads must
#   be the same where it is used, so every test file is compiled for threads (-pthread defines
#   _REENTRANT, which the standard headers read), as most are for their libraries.
function(quorvex_test_compile_options target)
  target_compile_options(${target} PRIVATE -Wall -Wno-unused-parameter -pthread
    $<$<BOOL:${QUORVEX_UNITY}>:-O0;-U_FORTIFY_SOURCE>)
endfunction()

# quorvex_moc_where_declared()
#   moc runs only for a target with a file that declares a Qt class, gadget or namespace or
#   includes moc's output: for the others it would find nothing, at the cost of a scan, a run of
#   the preprocessor and an empty file compiled, each build. moc reads a target's files and the
#   headers of the same name beside them; a file the build generates is not there to be read, and
#   its target keeps moc.
#   Called once every folder is read, for the targets of them all.
function(quorvex_moc_where_declared)
  set(targets "")
  set(folders ${PROJECT_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_property(more DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND targets ${more})
    get_property(more DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${more})
  endwhile()
  foreach(target IN LISTS targets)
    get_target_property(automoc ${target} AUTOMOC)
    if(NOT automoc)
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(folder ${target} SOURCE_DIR)
    set(declared OFF)
    foreach(source IN LISTS sources)
      if(source MATCHES "^\\$<")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${folder})
      set(files ${source})
      cmake_path(REMOVE_EXTENSION source LAST_ONLY OUTPUT_VARIABLE stem)
      foreach(header ${stem}.h ${stem}_p.h)
        if(NOT header STREQUAL source AND EXISTS ${header})
          list(APPEND files ${header})
        endif()
      endforeach()
      foreach(file IN LISTS files)
        if(NOT EXISTS ${file})
          set(declared ON)
          break()
        endif()
        file(STRINGS ${file} declarations
          REGEX "(Q_OBJECT|Q_GADGET|Q_NAMESPACE|#include +[\"<]([^\">]*\\.moc|moc_[^\">]*)[\">])")
        if(declarations)
          set(declared ON)
          break()
        endif()
      endforeach()
      if(declared)
        break()
      endif()
    endforeach()
    if(NOT declared)
      set_property(TARGET ${target} PROPERTY AUTOMOC OFF)
    endif()
  endforeach()
endfunction()

# quorvex_precompiled_header_cache(<target>)
#   The compiler cache keeps the objects of a target that uses a precompiled header only when told
#   that the header's macros and its time stamp may be left out of the hash (the header itself is
#   hashed): without, each of the target's files would be compiled again in every build tree.
function(quorvex_precompiled_header_cache target)
  if(CCACHE_PROGRAM)
    set_property(TARGET ${target} PROPERTY CXX_COMPILER_LAUNCHER env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${CCACHE_PROGRAM})
  endif()
endfunction()

# quorvex_test_precompiled_headers(<target> <sources>...)
#   In the test command's trees (QUORVEX_UNITY) every test program reads the headers of
#   tests/common/TestPch.h from one precompiled header, compiled once (qv_test_pch), instead of
#   parsing them again in each file. A tree without batches compiles each test file as it is, so
#   that a missing include shows there. GLib's headers name members "signals", which Qt's
#   keywords turn into something else once Qt's headers are read first: a file that includes
#   them, or that the build generates (not there to be read), goes without. The compiler takes
#   the shared header only where the flags match those it was made with; where they do not
#   (-Winvalid-pch says so) it reads the header's text instead.
function(quorvex_test_precompiled_headers target)
  target_precompile_headers(${target} REUSE_FROM qv_test_pch)
  quorvex_precompiled_header_cache(${target})
  foreach(source IN LISTS ARGN)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    if(EXISTS ${source})
      file(STRINGS ${source} glib REGEX "^#include <(gio|glib)")
    else()
      set(glib ON)
    endif()
    if(glib)
      set_source_files_properties(${source} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()

# quorvex_cost_of(<name> <variable>)
#   The figure QUORVEX_TEST_COSTS (tests/CMakeLists.txt) gives the test or test program, else
#   nothing.
function(quorvex_cost_of name variable)
  list(FIND QUORVEX_TEST_COSTS ${name} at)
  set(cost "")
  if(at GREATER_EQUAL 0)
    math(EXPR at "${at} + 1")
    list(GET QUORVEX_TEST_COSTS ${at} cost)
  endif()
  set(${variable} "${cost}" PARENT_SCOPE)
endfunction()

# quorvex_test_cost(<test>...)
#   Gives each test declared with add_test in this folder its figure in QUORVEX_TEST_COSTS.
function(quorvex_test_cost)
  foreach(test IN LISTS ARGN)
    quorvex_cost_of(${test} cost)
    if(cost)
      set_tests_properties(${test} PROPERTIES COST ${cost})
    endif()
  endforeach()
endfunction()

# quorvex_test(<name> SOURCES ... [DEPS ...] [LABELS ...] [ENVIRONMENT ...] [WRAPPER ...])
#   Labels: x11 (needs an X server), net (starts servers on 127.0.0.1), sanitize (also run by the test command in the address
#   sanitizer tree), threads (run in the thread sanitizer tree).
#   A GoogleTest executable; every test case becomes one CTest test. Tests labelled x11
#   start an Xvfb of their own (tests/common/XServer.h) and use Qt's xcb platform; the others
#   use the offscreen platform and no X server, whatever DISPLAY says (tests/common/TestMain.cpp).
#   WRAPPER is a command the test program runs inside (a bed of servers it needs), with its
#   arguments. LOCK names a resource its test cases hold one at a time. TIMEOUT replaces the
#   240 seconds after which CTest stops a test case that hangs.
function(quorvex_test name)
  cmake_parse_arguments(ARG "" "LOCK;TIMEOUT" "SOURCES;DEPS;LABELS;ENVIRONMENT;WRAPPER" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE qv_testmain ${ARG_DEPS})
  quorvex_test_compile_options(${name})
  if(QUORVEX_UNITY)
    quorvex_test_precompiled_headers(${name} ${ARG_SOURCES})
  endif()
  # A test program of several files is batched there too: each of its files would otherwise
  # parse the same headers again, which is most of a test file's compiling at -O0.
  # The layout test reads which programs are batched (tests/layout/check_layout.py).
  list(LENGTH ARG_SOURCES source_count)
  if(source_count GREATER 1)
    if(QUORVEX_UNITY)
      quorvex_compile_in_batches(${name} ${ARG_SOURCES})
    endif()
    set(sources "")
    foreach(source IN LISTS ARG_SOURCES)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
      cmake_path(IS_PREFIX PROJECT_BINARY_DIR ${source} generated)
      if(NOT generated)
        file(RELATIVE_PATH source ${PROJECT_SOURCE_DIR} ${source})
        list(APPEND sources ${source})
      endif()
    endforeach()
    list(JOIN sources "," sources)
    set_property(GLOBAL APPEND_STRING PROPERTY QUORVEX_TEST_BATCHES "${name} ${sources}\n")
  endif()
  # The environment goes on the command line through env: test discovery would flatten a list
  # of ENVIRONMENT entries into separate properties. Sanitizer options live in the test main
  # (tests/common/TestMain.cpp).
  set(env ${ARG_ENVIRONMENT})
  if("x11" IN_LIST ARG_LABELS)
    list(APPEND env "QUORVEX_TEST_X11=1")
  endif()
  if(env OR ARG_WRAPPER)
    set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR env ${env} ${ARG_WRAPPER})
  endif()
  # Tests labelled sanitize (or threads) are the ones the test command also runs in a sanitizer
  # tree; the target sanitized_tests (threaded_tests) builds just them.
  foreach(label sanitize threads)
    if(label IN_LIST ARG_LABELS)
      set_property(GLOBAL APPEND PROPERTY QUORVEX_TESTS_LABELLED_${label} ${name})
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY QUORVEX_TEST_DEPS_${name} "${ARG_DEPS}")
  # Test discovery flattens the properties once more, so a list of labels there would keep only
  # the first as the label (and take the others for property names): the labels are set by a
  # script read after the discovered tests, over the list of their names.
  set(props TIMEOUT 240)
  if(ARG_TIMEOUT)
    set(props TIMEOUT ${ARG_TIMEOUT})
  endif()
  if(ARG_LOCK)
    list(APPEND props RESOURCE_LOCK ${ARG_LOCK})
  endif()
  # A program whose cases take long is started among the first.
  quorvex_cost_of(${name} cost)
  if(cost)
    list(APPEND props COST ${cost})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    TEST_LIST ${name}_TESTS
    PROPERTIES ${props})
  if(ARG_LABELS)
    set(labels_script "${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake")
    file(WRITE "${labels_script}"
      "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${ARG_LABELS}\")\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${labels_script}")
  endif()
endfunction()

# quorvex_folder_library(<name> DEPS ...)
#   The library of a source folder from every .cpp file in it (no list to edit when a file is
#   added). Every dependency must name a target that exists once all folders are read; the
#   layout test holds the folder's includes to exactly these.
function(quorvex_folder_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(deps ${ARG_DEPS})
  if(sources)
    quorvex_library(${name} SOURCES ${sources} DEPS ${deps})
  else()
    add_library(qv_${name} INTERFACE)
    target_include_directories(qv_${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(qv_${name} INTERFACE ${deps})
    quorvex_record_library(qv_${name} ${deps})
  endif()
endfunction()

# quorvex_sanitize_labelled_tests(<flags>...)
#   Compiles with the flags given every test program labelled sanitize, the test main, and each
#   of the project's libraries such a test names in its DEPS (not what those link in turn).
function(quorvex_sanitize_labelled_tests)
  get_property(tests GLOBAL PROPERTY QUORVEX_TESTS_LABELLED_sanitize)
  set(targets qv_testmain)
  # The tests' shared precompiled header is made with their flags.
  if(TARGET qv_test_pch)
    list(APPEND tests qv_test_pch)
  endif()
  foreach(test IN LISTS tests)
    list(APPEND targets ${test})
    get_property(deps GLOBAL PROPERTY QUORVEX_TEST_DEPS_${test})
    foreach(dep IN LISTS deps)
      if(dep MATCHES "^qv_" AND TARGET ${dep})
        get_target_property(type ${dep} TYPE)
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
          list(APPEND targets ${dep})
        endif()
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES targets)
  foreach(target IN LISTS targets)
    target_compile_options(${target} PRIVATE ${ARGN})
    # The instrumented libraries are optimised at -O1, the level the address sanitizer is made
    # for: it finds the same faults and compiles in 40 % less time than -O2. The test programs
    # stay at their own level.
    if(NOT target IN_LIST tests AND NOT target STREQUAL "qv_testmain")
      target_compile_options(${target} PRIVATE -O1)
    endif()
  endforeach()
  list(JOIN targets " " names)
  message(STATUS "Instrumented for the sanitizers: ${names}")
endfunction()
