#!/usr/bin/env bash
# Runs a Windows program under Wine in the Windows tree's own 64-bit prefix,
# never the user's: the emulator CMake puts before every Windows test (and
# before GoogleTest's listing of them at build time).
#
# Usage: tests/support/wine.sh STATE_DIR PROGRAM [ARGUMENTS...]
#
# STATE_DIR holds the prefix and a HOME of the tests' own, whose .asoundrc
# gives Wine a silent ALSA device (the game's sound then opens without a
# sound card). The first program to come makes the prefix (about 10 s; the
# others wait for it): no Mono or Gecko installers, and Direct3D's renderer
# "gdi", since without a GPU the default one draws with llvmpipe at a whole
# core's cost. Wine's server is kept for five minutes after the last
# program, so a test starts in a fraction of a second instead of several
# (test.sh ends it: `WINEPREFIX=STATE_DIR/prefix wineserver -k`).
set -euo pipefail

state=$(realpath -m "${1:?usage: wine.sh STATE_DIR PROGRAM [ARGUMENTS...]}")
shift
export WINEPREFIX=$state/prefix HOME=$state/home WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine names files in the Unix locale's character set: in the C locale a
# Windows name with letters outside ASCII (the tests' folder "Zoë\漢") cannot
# be made at all. An empty environment (a fresh system, env -i) has no
# locale; C.UTF-8 is always there.
export LC_ALL=C.UTF-8
mkdir -p "$HOME"
# One program at a time makes the prefix; the others wait for it.
exec 9>"$state/lock"
flock 9
if [ ! -f "$WINEPREFIX/skarn-ready" ]; then
  printf 'pcm.!default { type null }\n' >"$HOME/.asoundrc"
  rm -rf "$WINEPREFIX"
  wineboot -i >"$state/wineboot.log" 2>&1 </dev/null
  wine reg add 'HKCU\Software\Wine\Direct3D' /v renderer /d gdi /f >>"$state/wineboot.log" 2>&1 </dev/null
  touch "$WINEPREFIX/skarn-ready"
fi
exec 9>&-
# Starts the lasting server, or finds one already there (status 2).
wineserver -p300 </dev/null >/dev/null 2>&1 || true
# The program's output goes through files: the prefix's own programs that
# wine starts with it (services, the desktop) stay with the server and
# would hold a pipe of ours open for minutes, and whoever reads it (ctest,
# GoogleTest's listing) would wait for them.
out=$(mktemp) err=$(mktemp)
status=0
wine "$@" >"$out" 2>"$err" || status=$?
cat "$out"
cat "$err" >&2
rm -f "$out" "$err"
exit "$status"
