# What the tests need when cross-built for Windows: GoogleTest built for Windows once into the
# build folder, and the host's header-only JSON library with none of the host's other headers.
set(STATION_MINGW_GOOGLETEST ${CMAKE_BINARY_DIR}/googletest-mingw)
execute_process(
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/build-googletest-mingw ${STATION_MINGW_GOOGLETEST}
  COMMAND_ERROR_IS_FATAL ANY)
set(GTest_DIR ${STATION_MINGW_GOOGLETEST}/lib/cmake/GTest CACHE PATH "GoogleTest for Windows")
find_package(GTest CONFIG REQUIRED)

set(STATION_JSON_HEADERS /usr/include/nlohmann CACHE PATH "The JSON library's header folder")
if(NOT EXISTS ${STATION_JSON_HEADERS}/json.hpp)
  message(FATAL_ERROR "no ${STATION_JSON_HEADERS}/json.hpp: scripts/setup windows installs it")
endif()
set(station_json_include ${CMAKE_BINARY_DIR}/json-headers)
file(MAKE_DIRECTORY ${station_json_include})
file(CREATE_LINK ${STATION_JSON_HEADERS} ${station_json_include}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${station_json_include})
