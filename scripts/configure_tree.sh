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
cmake -S "$root_dir" -B "$build_dir" "$@" </dev/null
printf '%s\n' "$wanted" >"$record"
