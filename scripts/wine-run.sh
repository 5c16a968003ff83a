#!/usr/bin/env bash
# Runs a Windows program under Wine, headless and quiet, in a Wine prefix of its own beside the
# program (made on first use). The cross build's CMAKE_CROSSCOMPILING_EMULATOR.
set -euo pipefail
program=$1
shift
folder=$(cd "$(dirname "$program")" && pwd)
export WINEPREFIX=${WINEPREFIX:-$folder/wine-prefix}
export WINEDEBUG=${WINEDEBUG:--all}
# No display, and no offer to install Mono or Gecko into a new prefix.
unset DISPLAY WAYLAND_DISPLAY
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
exec wine "$program" "$@"
