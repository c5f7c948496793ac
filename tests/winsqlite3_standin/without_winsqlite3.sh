#!/usr/bin/env bash
# On a Windows without winsqlite3.dll (a Wine prefix where nothing put the stand-in): the station
# says once that it keeps no records and runs as ever; the records tool fails in one line.
# PREFIX WINE_RUN SIM_PROGRAM RECORDS_PROGRAM WORK_FOLDER
set -uo pipefail
prefix=$1 wine_run=$2 sim=$3 tool=$4 work=$5
rm -rf "$work" && mkdir -p "$work" || exit 1
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u WINEDLLPATH WINEPREFIX="$prefix" WINEDEBUG=-all \
    bash "$wine_run" "$@"
}
# The prefix is made first, so that Wine's words on making it are not taken for the programs'.
if [ ! -d "$prefix/drive_c" ]; then
  run wineboot >/dev/null 2>&1
  WINEPREFIX="$prefix" wineserver -w
fi
failed=0
expect() { # WHAT EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then
    printf '%s: expected\n%s\nbut got\n%s\n' "$1" "$2" "$3" >&2
    failed=1
  fi
}
missing="winsqlite3.dll was not found"

run "$sim" --records "$work/records.sqlite" --headless --check-dio-config \
  --detail "$work/detail.txt" >"$work/out.txt" 2>"$work/err.txt"
expect "the station's exit status" 0 "$?"
expect "the station's standard error" "Run records not kept: $missing" "$(tr -d '\r' <"$work/err.txt")"
expect "the line in the detail pane" "Run records not kept: $missing" \
  "$(tr -d '\r' <"$work/detail.txt" | grep -F 'Run records')"
expect "the verdict" "Overall: PASS" "$(tr -d '\r' <"$work/out.txt" | grep -F 'Overall:')"
expect "no records file" "" "$(ls "$work" | grep -F records)"

run "$tool" --db "$work/records.sqlite" list >"$work/out.txt" 2>"$work/err.txt"
expect "the records tool's exit status" 2 "$?"
expect "the records tool's standard error" \
  "fast-production-test-records: records files cannot be read or written: $missing" \
  "$(tr -d '\r' <"$work/err.txt")"
exit "$failed"
