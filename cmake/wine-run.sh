#!/usr/bin/env bash
# Runs a Windows program under Wine for CTest (the cross-build's emulator). Now and then Wine's
# client loses its connection to the Wine server before the program starts ("wine client error:0:
# recvmsg: Connection reset by peer"): that is the emulator failing, not the program, so the run
# is made again, at most twice. Everything the program writes to standard error still streams as
# it comes, so a run that is stopped by a timeout keeps its output.
set -u
errors=$(mktemp) || exit 125
trap 'rm -f "$errors"' EXIT

for attempt in 1 2 3; do
  wine "$@" 2> >(tee "$errors" >&2)
  status=$?
  wait # for tee to finish with the file
  if [ "$status" -ne 0 ] && [ "$attempt" -lt 3 ] && grep -q '^wine client error' "$errors"; then
    echo "wine-run: the Wine server dropped the connection; running the program again" >&2
    continue
  fi
  exit "$status"
done
