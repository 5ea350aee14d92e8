#!/usr/bin/env bash
# Runs one libFuzzer harness for a while from its seed corpus.
#
# Usage: fuzz/run_fuzzer.sh HARNESS SECONDS ARTIFACT_DIR INPUT_DIR...
#
# The inputs (seeds, and the inputs kept from earlier crashes) are copied into
# a fresh corpus, so a run never changes them; every one of them runs first,
# then the fuzzer mutates for SECONDS. An input that crashes, hangs (40 s: a
# module gets 5 s of processor time, 30 s at most, to play through in a
# child before the game takes it) or
# trips a sanitizer lands in ARTIFACT_DIR and the run fails. CTest runs this
# for 20 s per harness; docs/reliability.md has the long runs. Set
# SKARN_FUZZ_CORPUS to a folder to keep the grown corpus there instead.
set -euo pipefail

harness=${1:?harness}
seconds=${2:?seconds}
artifacts=${3:?artifact folder}
shift 3

work=$(mktemp -d "${TMPDIR:-/tmp}/skarn-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
corpus=${SKARN_FUZZ_CORPUS:-$work/corpus}
mkdir -p "$corpus" "$artifacts"
for dir in "$@"; do
  [ -d "$dir" ] && find "$dir" -maxdepth 1 -type f -exec cp -t "$corpus" {} +
done

# Leak checks stay on; the harnesses free what they load. Allocation stacks
# are unwound the fast way here: the full unwinding the sanitizer build sets
# for its leak reports slows every allocation and once stalled a run.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=1
"$harness" -max_total_time="$seconds" -timeout=40 -rss_limit_mb=2048 \
  -artifact_prefix="$artifacts/" -print_final_stats=1 "$corpus" </dev/null
