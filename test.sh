#!/usr/bin/env bash
# Sets the machine up (every missing Debian package the tests use, the
# player's too) and builds everything into build/: the headless unit tests,
# the unit tests that need a graphics mode, the end-to-end tests that drive
# the real game, and the fuzzing harnesses over their seed corpora. Then
# builds the whole tree again into build-asan/ with AddressSanitizer and
# UndefinedBehaviorSanitizer (with Clang when it is there, which also makes
# the harnesses libFuzzer programs given a short fuzzing run each), and runs
# every test of both trees. Extra arguments go to ctest (for example:
# bash test.sh -L e2e). Exits non-zero when anything fails.
set -euo pipefail

root_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export PATH  # handed on even from an empty environment, as in scripts/setup.sh
bash "$root_dir/scripts/setup.sh" all "$root_dir/build"

asan_dir=$root_dir/build-asan
compilers=()
if command -v clang >/dev/null 2>&1 && command -v clang++ >/dev/null 2>&1; then
  compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
fi
# Configured when new, and again whenever these options change.
bash "$root_dir/scripts/configure_tree.sh" "$asan_dir" -DSKARN_SANITIZE=ON -DSKARN_STRICT=ON \
  -DSKARN_BENCH=OFF "${compilers[@]}"
cmake --build "$asan_dir" -j "$(nproc 2>/dev/null || echo 2)" </dev/null

# The tests start their own virtual X servers; a display inherited from the
# caller is neither needed nor touched.
# Both trees' tests run in one ctest, side by side (most of them wait on the
# game), so the long ones of each overlap and the locks hold across both:
# tests that measure time or share something carry RUN_SERIAL or
# RESOURCE_LOCK in their CMakeLists. The tests keep their names in both
# trees; ctest numbers build/'s first and build-asan/'s after them, and a
# failure's output names its tree in every path.
# The joint list lives in build-asan/both/, where ctest also keeps each
# test's last duration and starts the longest first on the next run.
both=$asan_dir/both
mkdir -p "$both"
printf 'subdirs("%s")\nsubdirs("%s")\n' "$root_dir/build" "$asan_dir" >"$both/CTestTestfile.cmake"
plain_count=$(ctest --test-dir "$root_dir/build" -N </dev/null | sed -n 's/^Total Tests: //p')
echo "==== tests in build/ (numbered 1 to $plain_count) and, after them, the same tests in"
echo "==== build-asan/ (AddressSanitizer, UndefinedBehaviorSanitizer)"
ctest --test-dir "$both" --output-on-failure -j "${SKARN_TEST_JOBS:-6}" "$@" </dev/null
