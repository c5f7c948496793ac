#!/usr/bin/env bash
# Makes an import library of the stand-in winsqlite3.dll from its Wine export list: EXPORTS DEF DLLTOOL OUT.
set -euo pipefail
exports=$1 def=$2 dlltool=$3 out=$4
{
  echo "LIBRARY winsqlite3.dll"
  echo "EXPORTS"
  awk '$1 == "@" { sub(/\(.*/, "", $3); print "  " $3 }' "$exports"
} > "$def"
"$dlltool" -d "$def" -l "$out"
