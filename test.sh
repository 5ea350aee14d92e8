#!/usr/bin/env bash
# Sets the machine up (missing Debian packages), builds everything into
# build/ and runs every test there: the headless unit tests, the unit tests
# that need a graphics mode, and the end-to-end tests that drive the real
# game. Extra arguments go to ctest (for example: bash test.sh -L e2e).
# Exits non-zero when anything fails.
set -euo pipefail

root_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
bash "$root_dir/scripts/setup.sh" "$root_dir/build"

# The tests start their own virtual X servers; a display inherited from the
# caller is neither needed nor touched.
ctest --test-dir "$root_dir/build" --output-on-failure "$@" </dev/null
