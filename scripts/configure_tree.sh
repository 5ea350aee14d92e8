#!/usr/bin/env bash
# Configures a build folder with the given CMake arguments when it is new or
# was last configured with other ones (they are kept in the folder), so that
# an option or a compiler that setup.sh or test.sh passes reaches a folder
# made before it; otherwise leaves the folder alone (CMake configures again by
# itself when a CMakeLists.txt changes). An option taken out of the list keeps
# its cached value: delete the folder to drop it.
#
# Usage: scripts/configure_tree.sh BUILD_DIR [CMAKE_ARGS...]
set -euo pipefail

root_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${1:?usage: scripts/configure_tree.sh BUILD_DIR [CMAKE_ARGS...]}
shift
record=$build_dir/skarn-configure-args
wanted=$(printf '%s\n' "$@")
if [ -f "$build_dir/CMakeCache.txt" ] && [ -f "$record" ] && [ "$(cat "$record")" = "$wanted" ]; then
  exit 0
fi
# A generator asked for (-G NAME) that the folder was not made with: CMake
# refuses to switch a folder's generator, so its cache goes first (the build
# then starts over; play.sh's folder, made with make, gets here once).
generator=
for ((i = 1; i <= $#; i++)); do
  [ "${!i}" = -G ] || continue
  j=$((i + 1))
  generator=${!j:-}
done
if [ -n "$generator" ] && [ -f "$build_dir/CMakeCache.txt" ] &&
  [ "$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$build_dir/CMakeCache.txt")" != "$generator" ]; then
  rm -rf "$build_dir/CMakeCache.txt" "$build_dir/CMakeFiles"
fi
cmake -S "$root_dir" -B "$build_dir" "$@" </dev/null
printf '%s\n' "$wanted" >"$record"
