#!/bin/sh
# Runs the records tests of folders that cannot be written as a user who cannot write them: as
# root (as CI runs), through setpriv as nobody; as anyone else, as that user. Exit 77 (skipped)
# where nobody cannot run the tests (setpriv missing, or a build folder only root may enter).
tests="$1"
filter='*ReadOnly*:*CannotBeWritten*'
if [ "$(id -u)" != 0 ]; then
  exec "$tests" --gtest_filter="$filter"
fi
as_nobody="setpriv --reuid=65534 --regid=65534 --clear-groups"
if ! command -v setpriv >/dev/null 2>&1 || ! $as_nobody test -x "$tests"; then
  echo "skipped: nobody cannot run $tests here"
  exit 77
fi
exec $as_nobody "$tests" --gtest_filter="$filter" 2>&1
