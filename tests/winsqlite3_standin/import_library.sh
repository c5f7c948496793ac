#!/usr/bin/env bash
# Makes an import library of the stand-in winsqlite3.dll from its .spec: SPEC DEF DLLTOOL OUT.
set -euo pipefail
spec=$1 def=$2 dlltool=$3 out=$4
{
  echo "LIBRARY winsqlite3.dll"
  echo "EXPORTS"
  awk '$1 == "@" { sub(/\(.*/, "", $3); print "  " $3 }' "$spec"
} > "$def"
"$dlltool" -d "$def" -l "$out"
