# Cross-builds for 64-bit Windows with Debian's mingw-w64 (posix threads: std::mutex and
# std::jthread need them) and runs the programs under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(STATION_MINGW_TRIPLE x86_64-w64-mingw32)
# Named with -posix: with both thread models installed the plain names switch to win32.
set(CMAKE_C_COMPILER ${STATION_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${STATION_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${STATION_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${STATION_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs and DLLs carry the compiler's own libraries, so that they need only system DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")

# Each build folder has a Wine prefix of its own, made by the first run (about 12 s), or by the
# build when it puts the tests' stand-in winsqlite3.dll into it (tests/winsqlite3_standin/), whose
# code Wine finds through WINEDLLPATH. No window ever opens: no display, and Wine's own chatter is
# off. wine-run.sh runs a program again when Wine itself fails to start it.
set(CMAKE_CROSSCOMPILING_EMULATOR
    env -u DISPLAY -u WAYLAND_DISPLAY WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix WINEDEBUG=-all
    WINEDLLPATH=${CMAKE_BINARY_DIR}/winsqlite3-standin
    bash ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
