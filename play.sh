#!/usr/bin/env bash
# Sets the machine up with the Debian packages a player needs (only those:
# the tests' are test.sh's), builds the game, its data files and its icons
# into build/ (no tests, fuzzers or benchmarks), and starts the game in
# build/run, where it reads its data files and writes skarn25.hsc,
# skarn25.pcx and saved games.
set -euo pipefail

root_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
bash "$root_dir/scripts/setup.sh" player "$root_dir/build"

if [ -z "${DISPLAY:-}" ]; then
  echo "play: the game is built in build/run, but there is no X display to open its window on (DISPLAY is not set)." >&2
  exit 1
fi
cd "$root_dir/build/run"
exec ./skarn
