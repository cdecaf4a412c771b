# cmake -DCOMPILER=... -DROOT=... -DHEADER=... -DEXPECT=seen|walled -DWORK=... -P IncludeWall.cmake
#
# Compiles a file that only includes HEADER, with ROOT (a target's folder of area links) as its
# only include path: "seen" passes when it compiles, "walled" when the compiler cannot find the
# header. Any other failure fails both.
file(MAKE_DIRECTORY "${WORK}")
string(MAKE_C_IDENTIFIER "${HEADER}" name)
set(source "${WORK}/${name}.cpp")
file(WRITE "${source}" "#include \"${HEADER}\"\n")
execute_process(COMMAND "${COMPILER}" -std=c++20 -fsyntax-only -I "${ROOT}" "${source}"
                RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_VARIABLE output)
string(FIND "${errors}" "${HEADER}: No such file or directory" notFound)
if(EXPECT STREQUAL "seen")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${HEADER} should compile with ${ROOT}:\n${errors}")
  endif()
elseif(EXPECT STREQUAL "walled")
  if(result EQUAL 0)
    message(FATAL_ERROR "${HEADER} compiled with ${ROOT}, the wall is open")
  endif()
  if(notFound EQUAL -1)
    message(FATAL_ERROR "${HEADER} failed for another reason than the wall:\n${errors}")
  endif()
  message(STATUS "walled: ${errors}")
else()
  message(FATAL_ERROR "EXPECT is seen or walled, not '${EXPECT}'")
endif()
