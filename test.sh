#!/usr/bin/env bash
# Sets the machine up (every missing Debian package the tests use, the
# player's too), builds everything into build/ and runs every test there:
# the headless unit tests, the unit tests that need a graphics mode, the
# end-to-end tests that drive the real game, and the fuzzing harnesses over
# their seed corpora. Then builds the whole tree again into build-asan/ with
# AddressSanitizer and UndefinedBehaviorSanitizer (with Clang when it is
# there, which also makes the harnesses libFuzzer programs given a short
# fuzzing run each) and runs the same tests there. Extra arguments go to
# both ctest runs (for example: bash test.sh -L e2e). Exits non-zero when
# anything fails.
set -euo pipefail

root_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
bash "$root_dir/scripts/setup.sh" all "$root_dir/build"

asan_dir=$root_dir/build-asan
if [ ! -f "$asan_dir/CMakeCache.txt" ]; then
  compilers=()
  if command -v clang >/dev/null 2>&1 && command -v clang++ >/dev/null 2>&1; then
    compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
  fi
  cmake -S "$root_dir" -B "$asan_dir" -DSKARN_SANITIZE=ON -DSKARN_STRICT=ON -DSKARN_BENCH=OFF \
    "${compilers[@]}" </dev/null
fi
cmake --build "$asan_dir" -j "$(nproc 2>/dev/null || echo 2)" </dev/null

# The tests start their own virtual X servers; a display inherited from the
# caller is neither needed nor touched.
# Tests run side by side (most wait on the game); those that measure time or
# share something carry RUN_SERIAL or RESOURCE_LOCK in their CMakeLists.
ctest_jobs=(-j "${SKARN_TEST_JOBS:-4}")
status=0
echo "==== tests in build/"
ctest --test-dir "$root_dir/build" --output-on-failure "${ctest_jobs[@]}" "$@" </dev/null || status=1
echo "==== the same tests in build-asan/ (AddressSanitizer, UndefinedBehaviorSanitizer)"
ctest --test-dir "$asan_dir" --output-on-failure "${ctest_jobs[@]}" "$@" </dev/null || status=1
exit $status
