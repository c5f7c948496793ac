#!/usr/bin/env bash
# Runs a Windows program under Wine with the null graphics driver: windows are made and take
# messages, with nothing drawn and no X server needed. Set once per prefix.
set -u
if ! grep -q '"Graphics"="null"' "$WINEPREFIX/user.reg" 2>/dev/null; then
  wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
  wineserver -w
fi
exec bash "$(dirname "$0")/../../cmake/wine-run.sh" "$@"
