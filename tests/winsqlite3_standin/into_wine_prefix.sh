#!/usr/bin/env bash
# Puts the stand-in's Wine stub into the System32 of a Wine prefix, making the prefix first if it
# is not there yet: PREFIX STUB.
set -euo pipefail
prefix=$1 stub=$2
system32=$prefix/drive_c/windows/system32
if [ ! -d "$system32" ]; then
  env -u DISPLAY -u WAYLAND_DISPLAY WINEPREFIX="$prefix" WINEDEBUG=-all wine wineboot >/dev/null 2>&1
  WINEPREFIX="$prefix" wineserver -w
fi
cp "$stub" "$system32/winsqlite3.dll"
