#!/usr/bin/env bash
# Sets the machine up with scripts/setup.sh (every missing Debian package
# the tests use, the player's too), which builds everything into build/: the
# headless unit tests, the unit tests that need a graphics mode, the
# end-to-end tests that drive the real game, and the fuzzing harnesses over
# their seed corpora; and then the whole tree again into build-asan/ with
# AddressSanitizer and UndefinedBehaviorSanitizer (with Clang when it is
# there, which also makes the harnesses libFuzzer programs given a short
# fuzzing run each); and last the Windows game's unit tests, cross-built with
# MinGW-w64 into build-windows-tests/ (Allegro and libxmp built for Windows
# once, kept in build-windows/deps as windows.sh keeps them), which run
# under Wine. Then runs every test of the three trees. Extra arguments go to
# ctest (for example: bash test.sh -L e2e). Exits non-zero when anything
# fails.
set -euo pipefail

root_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export PATH  # handed on even from an empty environment, as in scripts/setup.sh
asan_dir=$root_dir/build-asan
windows_dir=$root_dir/build-windows-tests
bash "$root_dir/scripts/setup.sh" all "$root_dir/build" "$asan_dir" "$windows_dir"

# The tests start their own virtual X servers; a display inherited from the
# caller is neither needed nor touched.
# The trees' tests run in one ctest, side by side (most of them wait on the
# game or on Wine), so the long ones of each overlap and the locks hold
# across them all: tests that measure time or share something carry
# RUN_SERIAL or RESOURCE_LOCK in their CMakeLists. ctest numbers build/'s
# first, build-asan/'s after them and build-windows-tests/'s last; the
# names of the last two end in "@asan" and "@windows" (ctest sets a test's
# properties on every test of its name: with one name, a plain test ran the
# sanitizer tree's game). A failure's output names its tree in every path.
# The joint list lives in build-asan/both/, where ctest also keeps each
# test's last duration and starts the longest first on the next run.
both=$asan_dir/both
mkdir -p "$both"
printf 'subdirs("%s")\n' "$root_dir/build" "$asan_dir" "$windows_dir" >"$both/CTestTestfile.cmake"
plain_count=$(ctest --test-dir "$root_dir/build" -N </dev/null | sed -n 's/^Total Tests: //p')
# A test added without ${SKARN_TEST_SUFFIX} would share its name again.
shared=$(ctest --test-dir "$both" -N </dev/null | sed -n 's/^ *Test *#[0-9]*: //p' | sort | uniq -d)
if [ -n "$shared" ]; then
  echo "test.sh: these tests have the same name in two trees (add_test needs \${SKARN_TEST_SUFFIX}):" >&2
  printf '  %s\n' $shared >&2
  exit 1
fi
# Wine's server for the Windows tests' prefix (tests/support/wine.sh keeps it
# between tests) ends with this script.
trap 'WINEPREFIX=$windows_dir/wine/prefix wineserver -k 2>/dev/null || true' EXIT

# The tests labelled sound_timing measure the captured sound against the
# clock and must not share the machine with the rest; with one another they
# can, a few at a time (they wait on the game far more than they work). So
# they run in a second pass after everything else, three at a time: one
# after another they left the machine idle for over a minute, and all seven
# at once on two cores slowed the games' start so much that a theme was
# heard 2.5 s after the title. Each tree marks them RUN_SERIAL for a plain
# ctest run; here that is lifted (by name, in each tree), since the first
# pass leaves them out.
sound_names=$(ctest --test-dir "$both" -N -L sound_timing </dev/null | sed -n 's/^ *Test *#[0-9]*: //p' | sort -u)
if [ -n "$sound_names" ]; then
  # shellcheck disable=SC2086 # one name a word
  printf 'set_tests_properties(%s PROPERTIES RUN_SERIAL FALSE)\n' "$(echo $sound_names)" \
    >>"$both/CTestTestfile.cmake"
fi
# A caller's own -LE joins the first pass's in one expression: of several
# -LE, ctest leaves out only the tests that match them all.
args=("$@")
first_args=()
excluded="sound_timing|busy"
busy_excluded="sound_timing"
for ((i = 0; i < ${#args[@]}; i++)); do
  case ${args[i]} in
    -LE | --label-exclude)
      i=$((i + 1))
      excluded="$excluded|(${args[i]:-})"
      busy_excluded="$busy_excluded|(${args[i]:-})"
      ;;
    *) first_args+=("${args[i]}") ;;
  esac
done
count() { ctest --test-dir "$both" -N "$@" </dev/null | sed -n 's/^Total Tests: //p'; }
first_count=$(count "${first_args[@]}" -LE "$excluded")
second_count=$(count "${args[@]}" -L sound_timing)
busy_count=$(count "${first_args[@]}" -L busy -LE "$busy_excluded")

# Each pass's summary is kept to add them up at the end.
status=0
run_pass() { # run_pass LOG ctest-arguments...
  local log=$1
  shift
  ctest --test-dir "$both" --output-on-failure "$@" </dev/null | tee "$log" || status=1
}
echo "==== tests in build/ (numbered 1 to $plain_count) and, after them, the same tests in"
echo "==== build-asan/ (AddressSanitizer, UndefinedBehaviorSanitizer) and the Windows tests in"
echo "==== build-windows-tests/ (under Wine)"
: >"$both/second-pass.log"
: >"$both/busy-pass.log"
if [ "$first_count" -gt 0 ] || [ "$((second_count + busy_count))" -eq 0 ]; then
  run_pass "$both/first-pass.log" -j "${SKARN_TEST_JOBS:-6}" "${first_args[@]}" -LE "$excluded"
else
  : >"$both/first-pass.log"
fi
if [ "$second_count" -gt 0 ]; then
  echo "==== the $second_count tests that time the captured sound, after the rest, a few side by side"
  sound_jobs=3
  [ "${SKARN_TEST_JOBS:-3}" -ge 3 ] || sound_jobs=$SKARN_TEST_JOBS
  run_pass "$both/second-pass.log" -j "$sound_jobs" "${args[@]}" -L sound_timing
fi
# The tests labelled busy (the 9x pictures, the Windows game under Wine)
# keep a core and the X server busy and answer slowly beside the others: in
# whole runs a capture took so long that the ship lost its game before the
# test quit it. They run last, one at a time, on a machine of their own.
if [ "$busy_count" -gt 0 ]; then
  echo "==== the $busy_count tests that keep the machine busy, last, one at a time"
  run_pass "$both/busy-pass.log" -j 1 "${first_args[@]}" -L busy -LE "$busy_excluded"
fi
# ctest's "N% tests passed, F tests failed out of T" of each pass, added up.
cat "$both/first-pass.log" "$both/second-pass.log" "$both/busy-pass.log" |
  awk '/tests passed, .* tests failed out of/ { f += $4; t += $NF }
       END { if (t) printf "==== all passes: %d tests, %d failed\n", t, f }'
exit "$status"
