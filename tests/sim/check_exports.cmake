# Checks that the bench's shared library exports exactly the board maker's twelve functions, under
# their plain C names (no C++ mangling, no calling-convention decoration), and nothing else.
# Run as: cmake -DLIBRARY=... -DFORMAT=pe|elf -DTOOL=objdump|nm -P check_exports.cmake
set(expected
  DIO_ConfigureEx DIO_ReadAll DIO_StreamClose DIO_StreamFrame DIO_StreamOpen DIO_StreamSetClocks
  DIO_WriteAll GetDeviceByEEPROMData GetDevices QueryDeviceInfo TERVEX_ClearFIFO
  TERVEX_CloseDevice)

if(FORMAT STREQUAL "pe")
  execute_process(COMMAND ${TOOL} -p ${LIBRARY} OUTPUT_VARIABLE listing COMMAND_ERROR_IS_FATAL ANY)
  # The names after "[Ordinal/Name Pointer] Table", one per line: "	[   3] DIO_StreamFrame".
  string(FIND "${listing}" "[Ordinal/Name Pointer] Table" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${LIBRARY} has no export table")
  endif()
  string(SUBSTRING "${listing}" ${at} -1 listing)
  string(REGEX REPLACE "\n[ \t]*\n.*" "" listing "${listing}")  # up to the first blank line
  set(name_line "\n[ \t]*\\[[ 0-9]+\\] ")
else()
  execute_process(COMMAND ${TOOL} -D --defined-only ${LIBRARY} OUTPUT_VARIABLE listing
    COMMAND_ERROR_IS_FATAL ANY)
  # "0000000000012340 T GetDevices"; a symbol version would show as "GetDevices@@V1".
  set(name_line "[0-9a-f]+ [A-Za-z] ")
endif()

set(exported)
string(REGEX MATCHALL "${name_line}[^\n]+" lines "${listing}")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^${name_line}" "" name "${line}")
  list(APPEND exported "${name}")
endforeach()

list(SORT exported)
list(SORT expected)
if(NOT exported STREQUAL expected)
  list(JOIN exported "\n  " got)
  message(FATAL_ERROR "${LIBRARY} exports:\n  ${got}\nexpected exactly the twelve entry points")
endif()
list(LENGTH exported count)
message(STATUS "${LIBRARY}: the ${count} entry points, undecorated, and nothing else")
