# A scratch copy of the program's wiring (app/ProgramServices.cpp) with one installation left
# out, its function renamed InstallProgramServicesLeavingOneOut, for the start-up test to show that
# its hook check names the hook. Fails when the installation or the function is not found, so the
# demonstration cannot quietly stop leaving anything out.
#   cmake -DSOURCE=<wiring file> -DOUTPUT=<scratch file> -DLEAVE_OUT=<variable.field> -P ScratchWiring.cmake
file(READ "${SOURCE}" text)
string(REPLACE "." "\\." pattern "${LEAVE_OUT}")
string(REGEX MATCH "\n[ ]*${pattern} = [^\n]*;\n" line "${text}")
if(NOT line)
  message(FATAL_ERROR "${SOURCE} has no one-line installation of ${LEAVE_OUT}")
endif()
string(REPLACE "${line}" "\n" text "${text}")
string(REPLACE "void InstallProgramServices()" "void InstallProgramServicesLeavingOneOut()" renamed
       "${text}")
if(renamed STREQUAL text)
  message(FATAL_ERROR "${SOURCE} defines no InstallProgramServices()")
endif()
file(WRITE "${OUTPUT}" "// Made from ${SOURCE} without the installation of ${LEAVE_OUT}.\n${renamed}")
