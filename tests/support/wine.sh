#!/usr/bin/env bash
# Runs a Windows program under Wine in the Windows tree's own 64-bit prefix,
# never the user's: the emulator CMake puts before every Windows test.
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

# make_prefix DIR: a new prefix and HOME in the state folder DIR.
make_prefix() {
  local dir=$1
  mkdir -p "$dir/home"
  printf 'pcm.!default { type null }\n' >"$dir/home/.asoundrc"
  rm -rf "$dir/prefix"
  WINEPREFIX=$dir/prefix HOME=$dir/home wineboot -i >"$dir/wineboot.log" 2>&1 </dev/null
  WINEPREFIX=$dir/prefix HOME=$dir/home \
    wine reg add 'HKCU\Software\Wine\Direct3D' /v renderer /d gdi /f >>"$dir/wineboot.log" 2>&1 </dev/null
  touch "$dir/prefix/skarn-ready"
}

# copy_prefix FROM TO: the prefix and HOME of state folder FROM, made once
# with no server left running (its registry then whole on disk), copied to
# TO. Wine's own files under drive_c/windows, 690 MB that Wine only reads,
# are hard links; the rest is copied: the registry (which Wine rewrites into
# new files, but copies cost nothing), the .ini files there (written in
# place), the users' folders. Making a prefix takes 10-15 s of wineboot;
# this, a fraction of a second.
copy_prefix() (
  from=$1 to=$2
  shopt -s dotglob nullglob
  exec 8>"$from.lock"
  flock 8
  if [ ! -f "$from/prefix/skarn-ready" ]; then
    make_prefix "$from"
    WINEPREFIX=$from/prefix wineserver -w
  fi
  windows=drive_c/windows
  rm -rf "${to:?}/prefix" "${to:?}/home"
  mkdir -p "$to/prefix/drive_c"
  cp -a "$from/home" "$to/home"
  cp -al "$from/prefix/$windows" "$to/prefix/$windows"
  while IFS= read -r -d '' ini; do
    cp --remove-destination "$from/prefix/$windows/$ini" "$to/prefix/$windows/$ini"
  done < <(cd "$from/prefix/$windows" && find . -name '*.ini' -type f -print0)
  for item in "$from/prefix"/*; do
    case ${item##*/} in drive_c | wineserver) ;; *) cp -a "$item" "$to/prefix/" ;; esac
  done
  for item in "$from/prefix/drive_c"/*; do
    [ "${item##*/}" = windows ] || cp -a "$item" "$to/prefix/drive_c/"
  done
)

# One program at a time makes the prefix; the others wait for it. With
# SKARN_WINE_TEMPLATE (a state folder, as STATE_DIR) a new prefix is a copy
# of the one there, made there first if need be: each Windows end-to-end
# test has a prefix of its own.
mkdir -p "$state"
exec 9>"$state/lock"
flock 9
if [ ! -f "$WINEPREFIX/skarn-ready" ]; then
  if [ -n "${SKARN_WINE_TEMPLATE:-}" ]; then
    copy_prefix "$(realpath -m "$SKARN_WINE_TEMPLATE")" "$state"
  else
    make_prefix "$state"
  fi
fi
exec 9>&-
# Starts the lasting server, or finds one already there (status 2).
wineserver -p300 </dev/null >/dev/null 2>&1 || true
# The program's output goes through files: the prefix's own programs that
# wine starts with it (services, the desktop) stay with the server and
# would hold a pipe of ours open for minutes, and whoever reads it (ctest)
# would wait for them.
out=$(mktemp) err=$(mktemp)
status=0
wine "$@" >"$out" 2>"$err" || status=$?
cat "$out"
cat "$err" >&2
rm -f "$out" "$err"
exit "$status"
